<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Anrufbeantworter</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Ansagen</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>WAV-Ansage importieren</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Liste der Ansagedateien</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>Ansagedateien</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Eingegangene Nachrichten</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Nachricht löschen</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Liste der Nachrichtendateien</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Maximale Nachrichtenlänge:</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Maximale Nachrichtenlänge</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>in Sekunden</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Ansage
aufnehmen</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Ansage aufnehmen</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Wiedergabepegel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Nachricht abspielen</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Anrufbeantworter einschalten</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Begrüßung</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Signalton</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Schlussansage</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Wiedergabepegel
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>PCM-WAV-Datei als Ersatz für %1 wählen</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>PCM-WAV (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Auf Standardansagen zurücksetzen</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Damit werden die Standardansagen wiederhergestellt.

Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>Die Nachricht %1 löschen?</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Audio Input not Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Selected Network has no valid Internet connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Server reachable on:&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;%1:%2&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Port %1 is not reachable on IPv4&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;i&gt;Network Diagnostic:&lt;/i&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP capable: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has Global IPv4: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server reachable on IPv4:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Known Global IPv4: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>local IPv4: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished">unbekannt</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:red;&quot;&gt;yes&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">nein</translation>
    </message>
    <message>
        <source>Network part of community router: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has Global IPv6: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server reachable on IPv6:&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;[%1]:%2&lt;/b&gt;&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Port Forwarding in router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Input</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from a URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>url</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished">OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Verbindungsassistent</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Hilfe zum Verbindungsassistenten</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Abschlussseite.&lt;br&gt;Mit der Schaltfläche Zurück können Sie jede Einstellung ändern.&lt;br&gt;Mit Fertigstellen wird die neue Station angelegt, dem Telefonbuch hinzugefügt und zum Testen automatisch verbunden.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Diese Hilfe hilft vermutlich nicht weiter.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>Das lokale Telefonbuch ist voll, die neue Station wurde nicht hinzugefügt und nichts wurde verbunden.&lt;br&gt;Entfernen Sie eine Station aus dem lokalen Telefonbuch und klicken Sie erneut auf Fertigstellen.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>Die neue Station konnte nicht zum lokalen Telefonbuch hinzugefügt werden, nichts wurde verbunden.</translation>
    </message>
</context>
<context>
    <name>DailHistory</name>
    <message>
        <source>Call history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished">Leeren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
</context>
<context>
    <name>DailInput</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DailPad</name>
    <message>
        <source>DailPad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dailpad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent calls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete</source>
        <translation type="unfinished">löschen</translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished">1</translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished">2</translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished">3</translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished">4</translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished">5</translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished">6</translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished">7</translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished">8</translation>
    </message>
    <message>
        <source>9</source>
        <translation type="unfinished">9</translation>
    </message>
    <message>
        <source>hypfen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished">0</translation>
    </message>
    <message>
        <source>hashtag</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>TESK EDIT</source>
        <translation>TESK EDIT</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Pegel in dB anpassen</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Pegel&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>verkleinern</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>vergrößern</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>Anfang setzen</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>zurückspringen</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>vorspringen</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>Ende setzen</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorherige</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>zurückspulen</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>play</source>
        <translation>abspielen</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>vorspulen</translation>
    </message>
    <message>
        <source>next</source>
        <translation>nächste</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>Datei ...</translation>
    </message>
    <message>
        <source>Edit ...</source>
        <translation>Bearbeiten ...</translation>
    </message>
    <message>
        <source>Publish ...</source>
        <translation>Veröffentlichen ...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Save as..</source>
        <translation>Speichern unter..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Wiedergabeliste anlegen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Einblenden</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>auf die Originaldatei</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Rendern</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Rückgängig (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Wiederholen (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Editor wird geschlossen</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>Die Änderungen beim Schließen des Editors speichern?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>Alle Änderungen verwerfen und zur Originaldatei zurückkehren?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Aktion erforderlich</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>Sie haben die Pegeländerung noch nicht übernommen</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>Die Änderungen konnten nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Den markierten Bereich in eine neue unkomprimierte WAV-Datei speichern.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>Die ganze Wiedergabeliste in eine neue unkomprimierte WAV-Datei speichern.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono und Stereo gemischt</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>Die Wiedergabeliste enthält Mono- und Stereodateien. Möchten Sie in eine Mono- oder eine Stereodatei rendern?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei vorhanden</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Stattdessen </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> verwenden?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Die bearbeitete Datei in eine neue Datei speichern.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>Datei vorhanden, überschreiben?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>Die Datei kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Element der Wiedergabeliste umbenennen</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Dateiverweis</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Auf diese Datei verweist 1 andere Datei.
Beide Dateien löschen?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Auf diese Datei verweisen %1 andere Dateien.
Alle Dateien löschen?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle unterstützten Dateien (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audiodateien (*.wav *.mp2 *.mp3 *.mus *.bwf);;Wiedergabeliste (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>Die Datei %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>Der Editor kann das Format von %1 (%2 Bit) nicht beibehalten: sie wird nicht geändert</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>Die Broadcast-Wave-Beschreibung konnte nicht übernommen werden in</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>Die Bearbeitung wurde abgebrochen: Es konnte keine Kopie zum Rückgängigmachen angelegt werden. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>Die Bearbeitung wurde abgebrochen: %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Pegel anpassen
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Neue Wiedergabeliste anlegen, beginnend mit </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Audiodatei importieren</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>In die Aufnahmen importieren</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Für FT importieren</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Text in den Notizen ersetzen</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Seite in der Websteuerung laden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Dateiimport</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>Das Dateiformat wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Import fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>%1 konnte nicht in die Aufnahmen importiert werden.</translation>
    </message>
</context>
<context>
    <name>Info</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation>Audioeingang</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Ausgehende Abtastrate</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Ausgehender Codec</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Eingehender Codec</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Eingehende Abtastrate</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Audioausgang</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Verbindungsdauer</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Zuletzt verbunden mit</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>Geschätzte FPS</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Verlorene Pakete</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Sequenzfehler</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Pufferunterläufe</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Pufferstatus</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Spitzenjitter</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Echtzeit</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>je 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>je 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>je 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Protokoll aus</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Protokoll ein</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Nur Probleme protokollieren</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Protokolldatei öffnen</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Diagramm der Verbindungsereignisse</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Schrift wählen</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Protokollanalyse</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>CPU-Auslastung</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Einführung</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Dieser Assistent hilft Ihnen, eine Verbindung mit &lt;i&gt;TESK STUDIO&lt;/i&gt; einzurichten.&lt;br&gt;Er deckt die häufigsten Fälle ab; für weitergehende Einrichtungen drücken Sie &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>Welche Art von Station möchten Sie einrichten?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>RTP-Empfangsserver:

Nimmt eingehende Verbindungen aller TESK-Produkte an</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>RTP-Streaming-Client:

Verbindet sich mit einem anderen TESK STUDIO oder Audio-over-IP-Codec</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP ist eine Punkt-zu-Punkt-Audioverbindung, bei der sich ein Client immer mit einem Server verbindet; so muss nur die Internetadresse des Servers&lt;br&gt; fest und bekannt sein. Server werden meist im Studio eingerichtet, Clients sind meist Apps auf Mobilgeräten.</translation>
    </message>
</context>
<context>
    <name>KeyCommands</name>
    <message>
        <source>Keyboard Command Editor</source>
        <translation>Tastenbefehl-Editor</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Wiedergabe/Stopp</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Mikrofon lauter</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Mikrofon leiser</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Kopfhörer lauter</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Kopfhörer leiser</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Wiedergabe lauter</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Wiedergabe leiser</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Mikrofon stumm</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Mikrofon vorhören</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Kopfhörer stumm</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Aufnahmeliste</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Zeilenschalter</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Pos1</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Bild auf</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Bild ab</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Medien Wiedergabe</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Medien Stopp</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Medien zurück</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Medien weiter</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Medien Aufnahme</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Medien Pause</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Taste drücken. Mit Strg oder Alt kombinierbar.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Protokollanalyse</translation>
    </message>
    <message>
        <source>events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>graph</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>log file</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>Protokolldatei wählen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Anrufprotokoll</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>SIP-Antworten</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Verlorene Pakete</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Sequenzfehler</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Pufferunterläufe</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Pufferstatus</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Spitzenjitter</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Tag wählen</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Ereignis wählen</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>vergrößern</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorherige</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>Anzeigezeit</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>nächste</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>verkleinern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>Keine Anrufprotokolldaten vorhanden&lt;br&gt;&lt;br&gt;&lt;b&gt;Für Anrufprotokolldaten der Verbindungen schalten Sie die Protokollierung im Fenster Optionen ein</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>Keine ZUD-Daten vorhanden&lt;br&gt;&lt;br&gt;&lt;b&gt;Für Diagrammdaten der Verbindungsereignisse schalten Sie die gewünschte Diagrammprotokollierung im Fenster Info ein</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>SIP-Antworten</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Ordner der zu analysierenden Protokolldateien wählen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tesk Studio</source>
        <translation>Tesk Studio</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefonbuch hinzufügen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Datei für die Aufnahme wählen...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Aus einer Datei</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>Von einer URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-E/A wählen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station hinzufügen...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-Editor</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>View Maximized</source>
        <translation>Maximiert anzeigen</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Videoausgang wählen...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Videovorschau zeigen</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Instanzdatei anlegen</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Einstellungen als Startdatei einer Instanz speichern</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Verbindungsassistent</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Einen Assistenten starten, der beim Einrichten einer Verbindung hilft</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Anrufbeantworter</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Audiodatei-Player</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Keyboard command editor</source>
        <translation>Tastenbefehl-Editor</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Lock Window</source>
        <translation>Fenster fixieren</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Protokollanalyse</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Anrufprotokolle analysieren</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Produktionsmischer</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Qualitätsauge zeigen</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>SIP-Nachricht zeigen</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Zur Stationsliste hinzugefügt:
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Die Übersetzung für %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Automatisch verbinden</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>Warten auf eine Netzwerkverbindung</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefonbuch aus einer Datei hinzufügen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefonbuch laden</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Telefonbuch erfolgreich geladen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>An diesem Ort kann keine Aufnahme angelegt werden:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Bitte wählen Sie in den Optionen einen anderen Aufnahmeort</translation>
    </message>
</context>
<context>
    <name>NDIaudioRenderThread</name>
    <message>
        <source>NDIaudioRenderThread::run: Render Buffer handling UnderrunError</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Klassischer Stil</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Grauer Stil</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Goldener Stil</translation>
    </message>
    <message>
        <source>Modern Style</source>
        <translation>Moderner Stil</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Helles Design</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Dunkles Design</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Ohne Farbe unterscheiden</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Große Uhranzeige</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Audioeingang</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Mikrofonregler sperren</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Mikrofonregler als Pegelsteller</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Mikrofon stumm statt Vorhören</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>ZUNO-D-Integration</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Stilleerkennung unter:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>80</source>
        <translation>80</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Erweiterte Streaming-Informationen zeigen (Jitter ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>CPU-Auslastung im Info-Fenster zeigen</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Hinweis bei neuem Gast</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Warnung bei Verbindungsverlust:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>bei 1 Sekunde Ausfall</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>bei 2 Sekunden</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>bei 3 Sekunden</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>bei 4 Sekunden</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>bei 5 Sekunden</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Info zur Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Beim Start automatisch verbinden</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Anrufe automatisch weiterleiten</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>Nummer ein</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>Nummer ein</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>Nummer aus</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>Nummer aus</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Protokollstufe:</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>Protokollstufe</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>ANRUFE</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>EREIGNISSE</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>AUSFÜHRLICH</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Protokolldatei behalten:</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>Protokolldateien behalten</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>je Sitzung</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>je Tag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>je 2 Tage</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>je Woche</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>je Monat</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>je Jahr</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Basisordner der Protokolldateien:</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>Basisordner der Protokolldateien wählen</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Dateien zeigen</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Protokolldateien zeigen</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>Basisordner der Protokolldateien</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Benutzerdaten:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Standard-Telefonbuch:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>Telefonbuch-URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>Telefonbuch-Benutzer</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>Telefonbuch-Passwort</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Jetzt laden</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Beim Start neu laden</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Entfernte Konfiguration neu laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Zuletzt geladen:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Aufnahmeort:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>Aufnahmeort</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Aufnahmemodus:</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Aufnahmekanäle:</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>wie Station</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Recording Format:</source>
        <translation>Aufnahmeformat:</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 Bit</translation>
    </message>
    <message>
        <source>24 bit</source>
        <translation>24 Bit</translation>
    </message>
    <message>
        <source>Auto Record</source>
        <translation>Automatisch aufnehmen</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Aufnahmen automatisch zum Abspielen laden</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Geladene Datei bei automatischer Annahme im Rückkanal abspielen</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Blendenart im Editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logarithmisch</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>dB-logarithmisch</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>Beim Verlassen des Audio-Editors werden die Änderungen automatisch:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Verworfen</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Beim Schließen fragen</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identität</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>SIP-Benutzer</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>SIP-Passwort</translation>
    </message>
    <message>
        <source>SIP server</source>
        <translation>SIP-Server</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>SIP-Server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>SIP-Anzeigename</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Zusätzliche Identitäten für eingehende Anrufe verwenden</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>zusätzliche Identitäten für eingehende Anrufe</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Benutzer&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passwort&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP-Server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Klingelton</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 verwenden, wenn verfügbar</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Wähltastatur</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch annehmen</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Anzeigenamen der Benutzer zeigen</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Zeitlimit für die Rufannahme</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>RTP-Port</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Zeitlimit für Rahmen</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 Sekunden</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 Sekunden</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 Sekunden</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 Sekunden</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Präsenz</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Kurznachrichten</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Kurznachricht 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Kurznachricht 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Kurznachricht 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Stationen zeigen</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP Servers</source>
        <translation>FTP-Server</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Neuer Server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>FTP-Verzeichnis</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>FTP-Benutzer</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>FTP-Passwort</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>Ländercode</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>FTP-Ländercode</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>FTP-Organisation</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>DIGA-URL</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>DIGA-Benutzer</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>DIGA-Passwort</translation>
    </message>
    <message>
        <source>author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>DIGA-Autor</translation>
    </message>
    <message>
        <source>id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>diga id</source>
        <translation>DIGA-ID</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Beitrag</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloud-Ziel</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-Ziel</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>UPnP-Netzwerkwerkzeuge einschalten</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Zum Einrichten und Testen der Portweiterleitung.&lt;br&gt;Nicht alle Router unterstützen UPnP von Haus aus; stellen Sie sicher, dass es &lt;b&gt;auch&lt;/b&gt; in Ihrem Router eingeschaltet ist, zumindest für diesen Computer.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instanz</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>Instanzname</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Instanzname als Fenstertitel zeigen</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Instanzname als Gruppenetikett zeigen</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Farbwahl des Etiketts</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>grau</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>orange</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>hautrosa</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>gelb</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>dunkelrosa</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>altrosa</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rot</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>hellblau</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>mittelblau</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>dunkelblau</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>hellgrün</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>mittelgrün</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>dunkelgrün</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Beim Verschieben am Raster ausrichten</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Höchstzahl der Spalten</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Ember+-Port</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Erreichbarkeit testen</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Mit MX auf diesem PC verbinden</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Mit entferntem MX verbinden unter:</translation>
    </message>
    <message>
        <source>192.168.1.20 or mixer.local/mixer</source>
        <translation>192.168.1.20 oder mixer.local/mixer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Zieldatei für die Sicherung wählen</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Zip-Archiv (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Archivdatei zum Wiederherstellen wählen</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Audioeingang direkt</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>AUSGANGS-Stream</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>EINGANGS-Stream</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mischung aus AUSGANGS- und EINGANGS-Stream</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>AUSGANGS- und EINGANGS-Stream als getrennte Kanäle</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>AUSGANGS- und EINGANGS-Stream als getrennte Dateien</translation>
    </message>
    <message>
        <source>20 seconds</source>
        <translation>20 Sekunden</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 Minuten</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 Minuten</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 Minuten</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 Minuten</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>Goal!</source>
        <translation>Tor!</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Ruf mich an</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Bleib dran</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Ruf uns an</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Zu beschäftigt</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systemsprache (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Letzte 5 Verbindungen</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>Letzte 10 Verbindungen</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Zuletzt geladen: </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Netzwerkinfo für %1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>local IPv4: %1</source>
        <translation>lokale IPv4: %1</translation>
    </message>
    <message>
        <source>local IPv6: %1</source>
        <translation>lokale IPv6: %1</translation>
    </message>
    <message>
        <source>For Network Info, enable UPNP</source>
        <translation>Für Netzwerkinfos UPnP einschalten</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>UPnP-fähig: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Global IPv4: %1</source>
        <translation>Globale IPv4: %1</translation>
    </message>
    <message>
        <source>Global IPv6: %1</source>
        <translation>Globale IPv6: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Netzwerkteil des Community-Routers: %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Router-Verfolgung: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Fehler: Bitte wenden Sie sich an Ihren Support. Ihre Konfiguration konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>Nicht übernommen, die bisherigen Werte bleiben: %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Basisordner der Protokolldateien für alle Instanzen wählen</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Aufnahmeort wählen</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Cloud-Verzeichnis wählen</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Audiodatei-Player</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Ordner, Laufwerk oder Cloud hinzufügen</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Container entfernen</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Liste der Lieblingscontainer</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Sortieroptionen</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Liste sortieren ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Wiedergabeoptionen</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Wiedergabemodus ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Liste der Audiodateien</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Audiodateien</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>An die Merkliste anheften</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>Angeheftete Dateien</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Von der Merkliste entfernen</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Liste der angehefteten Dateien</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>Angeheftete Dateien</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Mikrofon stumm ein/aus: Nur die Datei ist zu hören</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Mikrofon stumm ein/aus</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Mikrofon stumm</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Wiedergabepegel</translation>
    </message>
    <message>
        <source>font: 100 &quot;Courier&quot;;</source>
        <translation>font: 100 &quot;Courier&quot;;</translation>
    </message>
    <message>
        <source>00:00</source>
        <translation>00:00</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditStop); }</source>
        <translation>QPushButton { image: url(:/EditStop); }</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditPlay); }</source>
        <translation>QPushButton { image: url(:/EditPlay); }</translation>
    </message>
    <message>
        <source>Sort List..</source>
        <translation>Liste sortieren..</translation>
    </message>
    <message>
        <source>by Size</source>
        <translation>nach Größe</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>nach Datum</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Umgekehrt</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Wiedergabemodus..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Doppelklick</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Abspielen - Stopp</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Abspielen bei Klick</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Schleife - Stopp</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Festlegen:</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Alias festlegen</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Kurztaste festlegen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Wiedergabepegel
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (nicht verfügbar)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>yes</source>
        <translation type="unfinished">ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">nein</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Hilfe zum Assistenten</translation>
    </message>
</context>
<context>
    <name>QualityWidget</name>
    <message>
        <source>1 m</source>
        <translation>1 m</translation>
    </message>
    <message>
        <source>12 m</source>
        <translation>12 m</translation>
    </message>
    <message>
        <source>1 h</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>12 h</source>
        <translation>12 h</translation>
    </message>
    <message>
        <source>Full Circle Period</source>
        <translation>Dauer eines vollen Umlaufs</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>12 Minutes</source>
        <translation>12 Minuten</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>12 Hours</source>
        <translation>12 Stunden</translation>
    </message>
</context>
<context>
    <name>Redial</name>
    <message>
        <source>Redial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished">TextLabel</translation>
    </message>
    <message>
        <source>Redialing in xxx seconds...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redialing in %1 seconds...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of tries left : %1
Calling:%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RtpClientConclusionPage</name>
    <message>
        <source>All set to connect to another TESK STUDIO or Audio over IP codec</source>
        <translation>Alles bereit, um sich mit einem anderen TESK STUDIO oder Audio-over-IP-Codec zu verbinden</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Dieser RTP-Client ist bereit zur</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>Verbindung mit:</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- Audio von &lt;b&gt;%1&lt;/b&gt; wird gesendet, und das Rückaudio ist auf &lt;b&gt;%2&lt;/b&gt; zu hören</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;mit Adresse &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;über Port &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>for speech AAC-HE</source>
        <translation>für Sprache AAC-HE</translation>
    </message>
    <message>
        <source>for music AAC-LC</source>
        <translation>für Musik AAC-LC</translation>
    </message>
    <message>
        <source>- The Codec is set to the most commonly used &lt;b&gt;%1&lt;/b&gt;, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Der Codec ist auf den meistverwendeten &lt;b&gt;%1&lt;/b&gt; eingestellt. Sie können in den Einstellungen der Station jederzeit einen anderen Codec wählen: Klicken Sie in der Stationsliste auf den Namen der Station und dann auf Bearbeiten</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Wahl der Audioqualität</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>Welche Art von Audio möchten Sie senden?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Musik

Sendet Stereo-Audio in hoher Qualität</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Sprache

Sendet Mono-Audio in geringerer Qualität</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Verbindet sich mit einem anderen TESK STUDIO oder Audio-over-IP-Codec.&lt;br&gt;Sie benötigen die Internetadresse und die Portnummer dieser Station.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Zieladresse:</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Globale Internet-IP-Adresse oder URL der Station, mit der Sie sich verbinden möchten&lt;br&gt;etwa </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Zielport:</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Internet-Datenport dieser Station, an den das Audio gesendet wird&lt;br&gt;etwa 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>Die Zieladresse ist nicht korrekt</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>Der Zielport ist nicht korrekt</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>Die Zieladresse ist zu lang, höchstens %1 Bytes passen</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Wie heißt die Station?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Stationsname:</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Einfacher Name für diese Station, unter dem Sie sie im Telefonbuch finden</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Der Stationsname ist zu lang, höchstens %1 Bytes passen</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Prüfung von Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>Der Assistent kann Ihnen besser helfen, wenn er mit Ihrem Router sprechen kann.&lt;br&gt;Das geschieht über UPnP, die Erlaubnis muss aber von Hand gegeben werden:</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>UPnP in den Optionen einschalten</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Wenn Sie UPnP nicht verwenden, &lt;br&gt;müssen Sie selbst eine Portweiterleitung in Ihrem Router einrichten</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Alles bereit, um Verbindungen zu empfangen</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Jeder RTP-Client ist jetzt bereit zur</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>Verbindung mit:</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Rechtsklick zum Kopieren</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Erreichbarkeit testen</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Prüft, ob TESK STUDIO auf diesem Datenport von außen erreichbar ist</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>dieser Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;unter der Adresse:</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- Empfangenes Audio ist auf &lt;b&gt;%2&lt;/b&gt; zu hören, und das Audio von &lt;b&gt;%1&lt;/b&gt; wird gesendet</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; für TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>den meistverwendeten &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Der Audiocodec des Rückstreams ist auf %1 eingestellt. Sie können in den Einstellungen der Station jederzeit einen anderen Codec wählen: Klicken Sie in der Stationsliste auf den Namen der Station und dann auf Bearbeiten</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- Sie müssen Ihre globale IP-Adresse ermitteln, um sie an Ihre Clients weiterzugeben: </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;und den Port in Ihrem Router weiterleiten: </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> auf %1(a) und %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- Sie können die obige Stationsadresse kopieren, um sie an Ihre Clients weiterzugeben</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>Audiocodec des Rückstreams festlegen</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>Welche Clients werden sich mit diesem Server verbinden?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Alle TESK-Produkte

mit Codecs hoher Qualität</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

oder TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>Die Lite-Versionen können nur einen Codec geringer Qualität empfangen</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Aussetzer vermeiden</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>Wie verbinden sich die meisten Clients mit diesem Server?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Über Kabel oder schnelles mobiles 5G-Internet</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Über mobiles Internet (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>Im mobilen Internet kommen die Audiodaten nicht gleichmäßig schnell an.&lt;br&gt;TESK STUDIO kann das durch einen größeren Jitterpuffer ausgleichen.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Wie heißt die Station?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Stationsname:</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Einfacher Name für diese Einrichtung, unter dem Sie sie im Telefonbuch finden</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Hilfe zum Assistenten</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Der Stationsname ist zu lang, höchstens %1 Bytes passen</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Nimmt eingehende Verbindungen aller mobilen TESK-Produkte an</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Empfangsport:</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Internet-Datenport, auf dem der Audiostream empfangen wird, etwa 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; überwacht diesen Port auf eingehende Verbindungen</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Video empfangen:</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Einschalten, um auch den Videostream auf einem festen zweiten Port (Audioport +2) zu empfangen</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Hilfe zum Assistenten</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>Der Empfangsport ist nicht korrekt</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Portweiterleitung</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>Port %1 ist aus dem Internet nicht erreichbar.&lt;br&gt;Soll der Router gebeten werden, den UDP-Port %1 an diesen Computer weiterzuleiten, solange TESK STUDIO läuft?</translation>
    </message>
</context>
<context>
    <name>StudioWindow</name>
    <message>
        <source>Tesk Studio</source>
        <translation>Tesk Studio</translation>
    </message>
    <message>
        <source>Settings Menu</source>
        <translation>Menü Einstellungen</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Stream-Info</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Kein Eingang</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>IN</source>
        <translation>IN</translation>
    </message>
    <message>
        <source>Dail Pad</source>
        <translation>Wähltastatur</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Mikrofon ein und senden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Warning Info</source>
        <translation>Warnhinweise</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Datei für die Aufnahme wählen...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Aufnehmen nach... hier drücken</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Abspielen von... hier drücken</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Damit wird der Live-Stream beendet.

Trennen?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Mikrofonfehler</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>Damit wird die Anwendung beendet.

Fortfahren?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Aber dieser Benutzer ist nicht online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Aber dieser Benutzer hat den Anruf abgebrochen.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Aber dieser Benutzer ist besetzt.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Aber dieser Benutzer hat das angeforderte Format abgelehnt.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Aber diesen Benutzer scheint es nicht zu geben.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Verbindung beendet</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Verworfen</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Eingehender Anruf von: </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Falscher Benutzername oder falsches Passwort.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Anruf an: </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Anrufversuch an </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Anruf vom SIP-Server abgelehnt.
Sind Sie vielleicht nicht registriert?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Fehlerhafte Antwort empfangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-Server nicht erreichbar.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Anruf wird angenommen</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Zeitüberschreitung.
Kein Eingangsstream mehr.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>UDP-Senden eingestellt</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>UDP-Empfang</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Aufnahme EIN</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Aufnahme AUS</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Wiedergabe EIN</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Wiedergabe AUS</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-Server nicht bekannt,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>Registrierung nicht möglich.
Benutzername oder Passwort vielleicht falsch?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Verbunden mit</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>Wiedergabeliste kann nicht geladen werden</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Fehlt vielleicht eine Datei, auf die verwiesen wird?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Datei kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Nur 16-, 24- oder 32-Bit-Dateien sind erlaubt.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Datei zum Abspielen öffnen</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle unterstützten Dateien (*.wav *.bwf *.lpl);;Audiodateien (*.wav *.bwf);;Wiedergabeliste (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Projektname</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Bilden Sie einen Namen für Ihre neuen Aufnahmen:</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>BWF-Datei</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>QLabel{color: rgb(0,0,0);
font-family: inherit;
}</source>
        <translation>QLabel{color: rgb(0,0,0);
font-family: inherit;
}</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Wird hochgeladen: </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>Die Wiedergabeliste enthält nichts zum Senden</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>Einfaches FTP: Passwort und Datei werden unverschlüsselt übertragen</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Kein gültiger Dateiname</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Keine gültige Abtastrate</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Die zu übertragende Datei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Datei wird angelegt: </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>Die zu übertragende Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>Die zu übertragende Datei ist unvollständig</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>Der Servereintrag kann nicht entschlüsselt werden; geben Sie ihn in den Einstellungen neu ein</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>Hochladen kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>WizardAudioIOPage</name>
    <message>
        <source>Select the Audio Input and Audio Output to use..</source>
        <translation>Wählen Sie den Audioeingang und den Audioausgang..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>Audioeingang ist eingestellt auf:</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>Audioausgang ist eingestellt auf:</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-E/A wählen...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>Sie können das Audio im Dialog &lt;i&gt;%1&lt;/i&gt; einstellen oder testen</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Product Logo</source>
        <translation>Produktlogo</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Jetzt aktualisieren...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logo von Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>TESK STUDIO V %1</source>
        <translation>TESK STUDIO V %1</translation>
    </message>
    <message>
        <source>TESK STUDIO Build %1</source>
        <translation>TESK STUDIO Build %1</translation>
    </message>
</context>
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished">Name</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Dial Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redial On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user</source>
        <translation type="unfinished">Benutzer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Standard</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">Passwort</translation>
    </message>
    <message>
        <source>mount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>answer format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>description</source>
        <translation type="unfinished">Beschreibung</translation>
    </message>
    <message>
        <source>format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation type="unfinished">Bitrate</translation>
    </message>
    <message>
        <source>frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>framerate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished">OK</translation>
    </message>
    <message>
        <source>Port Reachability Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Kb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill in the room link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room link</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Anruf annehmen</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-E/A wählen</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Art des Audiotreibers</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latenz / Puffergröße</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>WASAPI-Latenz</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Eingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Ausgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>ASIO-Gerät</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>ASIO-
Systemsteuerung</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>Liste der Audioeingänge</translation>
    </message>
    <message>
        <source>Input device</source>
        <translation>Eingabegerät</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>5.1 Surround</source>
        <translation>5.1-Surround</translation>
    </message>
    <message>
        <source>7.1 Surround</source>
        <translation>7.1-Surround</translation>
    </message>
    <message>
        <source>Replace input audio with a test-tone</source>
        <translation>Eingangsaudio durch einen Testton ersetzen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>100 Hz</source>
        <translation>100 Hz</translation>
    </message>
    <message>
        <source>1 kHz</source>
        <translation>1 kHz</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Eingangskanal für Mono-Stream:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Links+Rechts</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>Liste der Audioausgänge</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Ausgabegerät</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Ausgabegerät</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Ausgangskanal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Oxel-Einstellungen</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Oxel-Controller-App öffnen</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Oxel-Steuerung</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>ZUNO-Einstellungen</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Zuno-D-Controller-App öffnen</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>ZUNO-D-Steuerung</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Mikrofon auf Kopfhörer testen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>NDI</source>
        <translation>NDI</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>Der gewählte Audioeingang ist nicht vorhanden: </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
Der gewählte Audioausgang ist nicht vorhanden: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Projektname</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Automatischer Anfang</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Automatisches Ende</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Dateizähler</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Projektname verwenden</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Stationsname verwenden</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Anrufer-ID verwenden</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>Anrufer-ID</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Station wählen</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Neu ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>löschen</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Löschen ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>search</source>
        <translation>suchen</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>leeren</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>Stationsliste</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Station entfernen</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Telefonbuch entfernen</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Station hinzufügen</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Telefonbuch aus Datei hinzufügen</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Telefonbuch von URL hinzufügen</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Nicht unterstützter Codec</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>„%1“ wird entfernt,
sind Sie sicher?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station löschen</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Telefonbuch löschen</translation>
    </message>
</context>
<context>
    <name>paintLogGraph</name>
    <message>
        <source>Begin transmission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZUD not avaialable for this day</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>paintLogText</name>
    <message>
        <source>Log not avaialable for this day</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>phonebookIO</name>
    <message>
        <source>Open error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not load phonebook
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not load phonebook
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Phonebook type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The phonebook %1 holds no valid station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished">Verbinden</translation>
    </message>
</context>
<context>
    <name>playeritem</name>
    <message>
        <source>Alias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sipmessage</name>
    <message>
        <source>SIP Message</source>
        <translation>SIP-Nachricht</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>Absender-ID</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>Absendername</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Nachricht empfangen</translation>
    </message>
    <message>
        <source>history</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Antworten:</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>zu sendender Text</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Bleib dran</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>Nachricht 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Ruf uns an</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>Nachricht 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Zu beschäftigt</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>Nachricht 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>The address is too long. The message was not sent.</source>
        <translation>Die Adresse ist zu lang. Die Nachricht wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>Der Text ist zu lang. Die Nachricht wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>Es besteht keine Verbindung. Die Nachricht wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>Die Nachricht konnte nicht gesendet werden.</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>Versionsverlauf</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>Die Suche nach einer neuen Version ist fehlgeschlagen:
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 ist die neueste Version.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
%3
Versionsverlauf seit Ihrer Version %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
Versionsverlauf seit Ihrer Version %3:</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>Die Download-Adresse ist keine sichere Webadresse und wird nicht geöffnet:
%1</translation>
    </message>
</context>
<context>
    <name>tk::upload</name>
    <message>
        <source>Unknown protocol &quot;%1&quot;: use ftp, ftps, ftpes or sftp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secure connection refused, nothing sent: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host key not trusted, nothing sent: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not change to directory </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation type="unfinished">Hochladen kann nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Audio input access needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here&apos;s an important message of TESK:
Access to your audio input has previously been denied.

Please go to your Mac&apos;s System Preferences / Security&amp;Privacy / Privacy . There you must allow the use of the Microphone for this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera input access needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here&apos;s an important message of TESK:
Access to your camera has previously been denied.

Please go to your Mac&apos;s System Preferences / Security&amp;Privacy / Privacy . There you must allow the use of the Camera for this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming call from:
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
