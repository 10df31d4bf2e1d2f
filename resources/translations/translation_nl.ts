<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Antwoordapparaat</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Standaardwaarden herstellen</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Begroetingsberichten</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>WAV-bericht importeren</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Lijst met begroetingsbestanden</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>Begroetingsbestanden</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Binnengekomen berichten</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Bericht verwijderen</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Lijst met berichtbestanden</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Maximale berichtduur:</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Maximale berichtduur</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>in seconden</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Begroeting
opnemen</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Begroeting opnemen</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Afspeelniveau</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Bericht afspelen</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Antwoordapparaat inschakelen</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Beginbericht</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Piep</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Eindbericht</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Afspeelniveau
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>Kies een PCM-WAV-bestand ter vervanging van %1</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>PCM-WAV (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Standaardberichten herstellen</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Hiermee worden de standaardberichten hersteld.

Weet u het zeker?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>Het bericht %1 verwijderen?</translation>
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
        <translation type="unfinished">onbekend</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:red;&quot;&gt;yes&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">nee</translation>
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
        <translation type="unfinished">Annuleren</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Verbindingsassistent</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Hulp bij de verbindingsassistent</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Slotpagina.&lt;br&gt;Met de knop Vorige kunt u elke instelling wijzigen.&lt;br&gt;Met Voltooien wordt het nieuwe station aangemaakt, aan het telefoonboek toegevoegd en automatisch verbonden om te testen.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Deze hulp helpt waarschijnlijk niet veel.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>Het lokale telefoonboek is vol: het nieuwe station is niet toegevoegd en er is niets verbonden.&lt;br&gt;Verwijder een station uit het lokale telefoonboek en klik opnieuw op Voltooien.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>Het nieuwe station kon niet aan het lokale telefoonboek worden toegevoegd, er is niets verbonden.</translation>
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
        <translation type="unfinished">Wissen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annuleren</translation>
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
        <translation type="unfinished">verwijderen</translation>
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
        <translation>bestandslijst</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Niveau in dB aanpassen</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Niveau&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>uitzoomen</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>inzoomen</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>begin instellen</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>terugspringen</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>vooruitspringen</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>einde instellen</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorige</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>terugspoelen</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>play</source>
        <translation>afspelen</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>vooruitspoelen</translation>
    </message>
    <message>
        <source>next</source>
        <translation>volgende</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>Bestand ...</translation>
    </message>
    <message>
        <source>Edit ...</source>
        <translation>Bewerken ...</translation>
    </message>
    <message>
        <source>Publish ...</source>
        <translation>Publiceren ...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importeren</translation>
    </message>
    <message>
        <source>Save as..</source>
        <translation>Opslaan als..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Afspeellijst maken</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Hernoemen</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Bestand verwijderen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Bijsnijden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Knippen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiëren</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Invoegen</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Infaden</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Uitfaden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Terugzetten</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>naar het oorspronkelijke bestand</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Renderen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Toepassen</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Ongedaan maken (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Opnieuw (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Editor wordt gesloten</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>De wijzigingen opslaan bij het sluiten van de editor?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>Alle wijzigingen verwerpen en teruggaan naar het oorspronkelijke bestand?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Actie vereist</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>U hebt de niveauwijziging nog niet toegepast</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>De wijzigingen konden niet in %1 worden opgeslagen</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Het geselecteerde gebied opslaan in een nieuw ongecomprimeerd WAV-bestand.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>De hele afspeellijst opslaan in een nieuw ongecomprimeerd WAV-bestand.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono en stereo gemengd</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>De afspeellijst bevat mono- en stereobestanden. Wilt u naar een mono- of een stereobestand renderen?</translation>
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
        <translation>Bestand bestaat</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>In plaats daarvan </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> gebruiken?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Het bewerkte bestand opslaan in een nieuw bestand.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>Bestand bestaat, overschrijven?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Bestandsfout</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>Het bestand kan niet worden opgeslagen</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nieuwe naam</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Het item van de afspeellijst hernoemen</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Het bestand hernoemen</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Bestandsverwijzing</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Er verwijst 1 ander bestand naar dit bestand.
Beide bestanden verwijderen?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Er verwijzen %1 andere bestanden naar dit bestand.
Alle bestanden verwijderen?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>%1 verwijderen?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Bestand importeren</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle ondersteunde bestanden (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audiobestanden (*.wav *.mp2 *.mp3 *.mus *.bwf);;Afspeellijst (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>Het bestand %1 kan niet worden gelezen</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>De editor kan het formaat van %1 (%2 bit) niet behouden: het wordt niet gewijzigd</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>De Broadcast Wave-beschrijving kon niet worden behouden in</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>De bewerking is afgebroken: er kon geen kopie voor ongedaan maken worden gemaakt. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>De bewerking is afgebroken: %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Niveau aanpassen
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Een nieuwe afspeellijst maken die begint met </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Audiobestand importeren</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>Wat wilt u doen?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>In de opnamen importeren</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Importeren voor FT</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Tekst in de notities vervangen</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Pagina in de webbediening laden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Bestandsimport</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>Het bestandsformaat wordt niet ondersteund</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Importeren mislukt</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>%1 kon niet in de opnamen worden geïmporteerd.</translation>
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
        <translation>Soort</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation>Audio-ingang</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Uitgaande samplefrequentie</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Uitgaande codec</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Inkomende codec</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Inkomende samplefrequentie</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Audio-uitgang</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Verbindingsduur</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Laatst verbonden met</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>Geschatte FPS</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Verloren pakketten</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Volgordefouten</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Bufferonderloopfouten</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Bufferstatus</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Piekjitter</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Uit</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Realtime</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>per 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>per 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>per 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Logboek uit</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Logboek aan</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Alleen problemen vastleggen</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Logbestand openen</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Grafiek van verbindingsgebeurtenissen</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Lettertype kiezen</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Logboekanalyse</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>CPU-gebruik</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Inleiding</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Deze assistent helpt u een verbinding met &lt;i&gt;TESK STUDIO&lt;/i&gt; in te stellen.&lt;br&gt;Hij dekt het meest voorkomende gebruik; druk voor uitgebreidere instellingen op &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>Wat voor station wilt u instellen?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>RTP-ontvangstserver:

Neemt inkomende verbindingen van alle TESK-producten aan</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>RTP-streamingclient:

Maakt verbinding met een andere TESK STUDIO of audio-over-IP-codec</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP is een punt-tot-punt-audioverbinding waarbij een client altijd verbinding maakt met een server; zo hoeft alleen het internetadres van de server&lt;br&gt; vast en bekend te zijn. Servers staan meestal in een studio, clients zijn meestal apps op mobiele apparaten.</translation>
    </message>
</context>
<context>
    <name>KeyCommands</name>
    <message>
        <source>Keyboard Command Editor</source>
        <translation>Editor voor toetsenbordopdrachten</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Toevoegen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Herstellen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Afspelen/Pauze</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Afspelen/Stop</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Microfoon</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Microfoon harder</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Microfoon zachter</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Koptelefoon harder</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Koptelefoon zachter</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Afspelen harder</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Afspelen zachter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorige</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Volgende</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfoon dempen</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Microfoon voorbeluisteren</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Koptelefoon dempen</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Lijst met opnamen</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Spatiebalk</translation>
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
        <translation>Return</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Invoegen</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Omhoog</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Omlaag</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Page up</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Page down</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Volume lager</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Volume hoger</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Media afspelen</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Media stop</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Media vorige</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Media volgende</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Media opnemen</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Media pauze</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Druk op een toets. Te combineren met Ctrl of Alt.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Logboekanalyse</translation>
    </message>
    <message>
        <source>events</source>
        <translation>gebeurtenissen</translation>
    </message>
    <message>
        <source>graph</source>
        <translation>grafiek</translation>
    </message>
    <message>
        <source>log file</source>
        <translation>logbestand</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>logbestand kiezen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Gesprekslogboek</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>SIP-antwoorden</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Verloren pakketten</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Volgordefouten</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Bufferonderloopfouten</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Bufferstatus</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Piekjitter</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>kalender</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Dag kiezen</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Gebeurtenis kiezen</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>inzoomen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorige</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>weergavetijd</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>volgende</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>uitzoomen</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>Geen gegevens in het gesprekslogboek&lt;br&gt;&lt;br&gt;&lt;b&gt;Schakel voor gespreksgegevens van verbindingen de logging in het venster Opties in</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>Geen ZUD-gegevens&lt;br&gt;&lt;br&gt;&lt;b&gt;Schakel voor gegevens van de grafieken van verbindingsgebeurtenissen de gewenste grafieklogging in het venster Info in</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>SIP-antwoorden</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Kies de map met te analyseren logbestanden</translation>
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
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefoonboek toevoegen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Bestand kiezen om naar op te nemen...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station kiezen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Uit een bestand</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>Van een URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-I/O kiezen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station toevoegen...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opties...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-editor</translation>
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
        <translation>Gemaximaliseerd weergeven</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Video-uitgang kiezen...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Videovoorbeeld tonen</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Instantiebestand maken</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Instellingen opslaan als startbestand van een instantie</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Verbindingsassistent</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Een assistent starten die helpt bij het instellen van een verbinding</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Antwoordapparaat</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Geluidsbestandspeler</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Keyboard command editor</source>
        <translation>Editor voor toetsenbordopdrachten</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Lock Window</source>
        <translation>Venster vastzetten</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Logboekanalyse</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Gesprekslogbestanden analyseren</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Productiemixer</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Kwaliteitsoog tonen</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>SIP-bericht tonen</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Toegevoegd aan de stationslijst:
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Vertaling voor %1 niet gevonden</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Automatisch verbinden</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>Wachten op een netwerkverbinding</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefoonboek uit een bestand toevoegen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>CSV-bestanden (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefoonboek laden</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Telefoonboek geladen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>Op deze locatie kan geen opname worden gemaakt:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Kies in de Opties een andere opnamelocatie</translation>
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
        <translation>Opties</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Weergave</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Klassieke stijl</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Grijze stijl</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Gouden stijl</translation>
    </message>
    <message>
        <source>Modern Style</source>
        <translation>Moderne stijl</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Licht thema</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Donker thema</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systeem</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Onderscheiden zonder kleur</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grote klok</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Audio-ingang</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Microfoonfader vergrendelen</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Microfoonfader als niveauregelaar</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Microfoon dempen in plaats van voorbeluisteren</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>ZUNO-D-integratie</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Stiltedetectie onder:</translation>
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
        <translation>Verbinding</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Uitgebreide streaminginformatie tonen (jitter ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>CPU-gebruik tonen in het venster Info</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Melding bij nieuwe gast</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Waarschuwing bij verbindingsverlies:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Uit</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>bij 1 seconde verlies</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>bij 2 seconden</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>bij 3 seconden</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>bij 4 seconden</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>bij 5 seconden</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netwerkinterface</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Info over de netwerkinterface</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Automatisch verbinden bij het starten</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Gesprekken automatisch doorschakelen</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>nummer aan</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>nummer aan</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>nummer uit</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>nummer uit</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Logniveau:</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>logniveau</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>UIT</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>GESPREKKEN</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>GEBEURTENISSEN</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>GEDETAILLEERD</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Logbestand bewaren:</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>logbestanden bewaren</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessie</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per dag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>per 2 dagen</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per week</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per maand</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per jaar</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Onbeperkt</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Basislocatie van de logbestanden:</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>basislocatie van de logbestanden kiezen</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Bestanden tonen</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Logbestanden tonen</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>basislocatie van de logbestanden</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configuratie</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Gebruikersgegevens:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back-up</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Herstellen</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Taal:</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch op updates controleren</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Standaardtelefoonboek:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>URL van het telefoonboek</translation>
    </message>
    <message>
        <source>user</source>
        <translation>gebruiker</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>gebruiker van het telefoonboek</translation>
    </message>
    <message>
        <source>password</source>
        <translation>wachtwoord</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>wachtwoord van het telefoonboek</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Nu laden</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Opnieuw laden bij het starten</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Configuratie laden</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Externe configuratie opnieuw laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Laatst geladen:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Opname</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Opnamelocatie:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Kiezen...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>opnamelocatie</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Opnamemodus:</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Opnamekanalen:</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>zoals het station</translation>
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
        <translation>Opnameformaat:</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 bit</translation>
    </message>
    <message>
        <source>24 bit</source>
        <translation>24 bit</translation>
    </message>
    <message>
        <source>Auto Record</source>
        <translation>Automatisch opnemen</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Opnamen automatisch laden om af te spelen</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Geladen bestand in de retourstream afspelen bij automatisch beantwoorden</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Soort fade in de editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineair</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logaritmisch</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>Logaritmisch in dB</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>Bij het verlaten van de audio-editor worden de wijzigingen automatisch:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Opgeslagen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Vragen bij sluiten</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identiteit</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>SIP-gebruiker</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>SIP-wachtwoord</translation>
    </message>
    <message>
        <source>SIP server</source>
        <translation>SIP-server</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>SIP-server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>weergavenaam</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>SIP-weergavenaam</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Extra identiteiten gebruiken voor inkomende gesprekken</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>extra identiteiten voor inkomende gesprekken</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nieuw</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;gebruiker&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;wachtwoord&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP-server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Beltoon</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 gebruiken indien beschikbaar</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Kiestoetsen</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch beantwoorden</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Weergavenaam van gebruikers tonen</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Time-out voor het beantwoorden</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>RTP-poort</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Time-out voor frames</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 seconden</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 seconden</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 seconden</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 seconden</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Aanwezigheid</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Berichten</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Snelberichten</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Snelbericht 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Snelbericht 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Snelbericht 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Stations tonen</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Uploaden</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP Servers</source>
        <translation>FTP-servers</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nieuwe server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server verwijderen</translation>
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
        <translation>map</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>FTP-map</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>FTP-gebruiker</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>FTP-wachtwoord</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>verslaggever</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>landcode</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>FTP-landcode</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisatie</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>FTP-organisatie</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>DIGA-URL</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>DIGA-gebruiker</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>DIGA-wachtwoord</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>DIGA-auteur</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>diga id</source>
        <translation>DIGA-id</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloudbestemming</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-bestemming</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netwerk</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>UPnP-netwerkhulpmiddelen inschakelen</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Voor het instellen en testen van port forwarding.&lt;br&gt;Niet alle routers ondersteunen standaard UPnP; zorg dat het &lt;b&gt;ook&lt;/b&gt; in uw router is ingeschakeld, in ieder geval voor deze computer.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instantie</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>naam van de instantie</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Naam van de instantie als venstertitel tonen</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Naam van de instantie als groepslabel tonen</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Kleurkeuze van het label</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>grijs</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>oranje</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>huidroze</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>geel</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>donkerroze</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>oudroze</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rood</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>lichtblauw</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>middenblauw</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>donkerblauw</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>lichtgroen</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>middengroen</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>donkergroen</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Bij verplaatsen op het raster uitlijnen</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Maximaal aantal kolommen</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Ember+-poort</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Bereikbaarheid testen</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Verbinden met de MX op deze pc</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Verbinden met een externe MX op:</translation>
    </message>
    <message>
        <source>192.168.1.20 or mixer.local/mixer</source>
        <translation>192.168.1.20 of mixer.local/mixer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Doelbestand voor de back-up kiezen</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Zip-archief (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Archiefbestand kiezen om te herstellen</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Audio-ingang direct</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>UITGAANDE stream</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>INKOMENDE stream</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mix van UITGAANDE en INKOMENDE stream</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>UITGAANDE en INKOMENDE stream als aparte kanalen</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>UITGAANDE en INKOMENDE stream als aparte bestanden</translation>
    </message>
    <message>
        <source>20 seconds</source>
        <translation>20 seconden</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuut</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minuten</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minuten</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minuten</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minuten</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Onbeperkt</translation>
    </message>
    <message>
        <source>Goal!</source>
        <translation>Goal!</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Bel me</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Blijf aan de lijn</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Bel ons</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Te druk</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systeemtaal (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Laatste 5 verbindingen</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>Laatste 10 verbindingen</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Laatst geladen: </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Netwerkinfo voor %1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>local IPv4: %1</source>
        <translation>lokaal IPv4: %1</translation>
    </message>
    <message>
        <source>local IPv6: %1</source>
        <translation>lokaal IPv6: %1</translation>
    </message>
    <message>
        <source>For Network Info, enable UPNP</source>
        <translation>Schakel UPnP in voor netwerkinfo</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>Geschikt voor UPnP: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nee</translation>
    </message>
    <message>
        <source>Global IPv4: %1</source>
        <translation>Globaal IPv4: %1</translation>
    </message>
    <message>
        <source>Global IPv6: %1</source>
        <translation>Globaal IPv6: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>onbekend</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Netwerkdeel van de communityrouter: %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Routertracering: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Fout: neem contact op met uw ondersteuning. Uw configuratie kon niet worden geladen.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>Niet toegepast, de vorige waarden blijven: %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Basislocatie van de logbestanden voor alle instanties kiezen</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Locatie kiezen om naar op te nemen</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Cloudmap kiezen</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Geluidsbestandspeler</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Map, schijf of cloud toevoegen</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favoriet</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Container verwijderen</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Lijst met favoriete containers</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Containers</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Sorteeropties</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Lijst sorteren ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Afspeelopties</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Afspeelmodus ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Lijst met geluidsbestanden</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Geluidsbestanden</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>Aan de vastgezette lijst toevoegen</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>Vastgezette bestanden</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Uit de vastgezette lijst verwijderen</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Lijst met vastgezette bestanden</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>Vastgezette bestanden</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Microfoon dempen aan/uit: alleen het bestand is te horen</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Microfoon dempen aan/uit</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfoon dempen</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Afspeelniveau</translation>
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
        <translation>Stop</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditStop); }</source>
        <translation>QPushButton { image: url(:/EditStop); }</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditPlay); }</source>
        <translation>QPushButton { image: url(:/EditPlay); }</translation>
    </message>
    <message>
        <source>Sort List..</source>
        <translation>Lijst sorteren..</translation>
    </message>
    <message>
        <source>by Size</source>
        <translation>op grootte</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>op datum</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Omgekeerd</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Afspeelmodus..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Dubbelklik</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Afspelen - Stop</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Afspelen bij klik</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Herhalen - Stop</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Instellen:</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Alias instellen</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Sneltoets instellen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Afspeelniveau
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (niet beschikbaar)</translation>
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
        <translation type="unfinished">nee</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Hulp bij de assistent</translation>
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
        <translation>Duur van een volledige omloop</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuut</translation>
    </message>
    <message>
        <source>12 Minutes</source>
        <translation>12 minuten</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 uur</translation>
    </message>
    <message>
        <source>12 Hours</source>
        <translation>12 uur</translation>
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
        <translation>Alles klaar om verbinding te maken met een andere TESK STUDIO of audio-over-IP-codec</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Deze RTP-client is klaar om</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>te verbinden met:</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- Audio van &lt;b&gt;%1&lt;/b&gt; wordt verzonden en het retouraudio is te horen op &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;met adres &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;via poort &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>for speech AAC-HE</source>
        <translation>voor spraak AAC-HE</translation>
    </message>
    <message>
        <source>for music AAC-LC</source>
        <translation>voor muziek AAC-LC</translation>
    </message>
    <message>
        <source>- The Codec is set to the most commonly used &lt;b&gt;%1&lt;/b&gt;, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- De codec is de meest gebruikte, &lt;b&gt;%1&lt;/b&gt;; u kunt altijd een andere codec kiezen in de instellingen van het station: klik in de stationslijst op de naam van het station en dan op Bewerken</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Keuze van de audiokwaliteit</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>Wat voor audio wilt u verzenden?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Muziek

Verzendt stereo-audio van hoge kwaliteit</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Spraak

Verzendt mono-audio van lagere kwaliteit</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Maakt verbinding met een andere TESK STUDIO of audio-over-IP-codecs.&lt;br&gt;U hebt het internetadres en het poortnummer van dat station nodig.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Bestemmingsadres:</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Globaal internet-IP-adres of URL van het station waarmee u verbinding wilt maken&lt;br&gt;bijvoorbeeld </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Bestemmingspoort:</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Internetdatapoort van dat station waarnaar het audio wordt gestreamd&lt;br&gt;bijvoorbeeld 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>Het bestemmingsadres is niet juist</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>De bestemmingspoort is niet juist</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>Het bestemmingsadres is te lang, er passen hooguit %1 bytes in</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Wat is de naam van het station?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Stationsnaam:</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Eenvoudige naam waaronder u dat station in het telefoonboek terugvindt</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>De stationsnaam is te lang, er passen hooguit %1 bytes in</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Controle van Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>De assistent kan u beter helpen als hij met uw router kan communiceren.&lt;br&gt;Dat gebeurt met UPnP, maar de toestemming moet u zelf geven:</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>UPnP inschakelen in Opties</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Als u UPnP niet gebruikt, &lt;br&gt;moet u op een gegeven moment zelf een port-forwardingregel in uw router toevoegen</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Alles klaar om verbindingen te ontvangen</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Elke RTP-client kan nu</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>te verbinden met:</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Rechtsklik om te kopiëren</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Bereikbaarheid testen</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Test of TESK STUDIO van buitenaf bereikbaar is op deze datapoort</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>dit station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;op adres:</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- Ontvangen audio is te horen op &lt;b&gt;%2&lt;/b&gt; en het audio van &lt;b&gt;%1&lt;/b&gt; wordt verzonden</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; voor TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>de meest gebruikte, &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- De audiocodec van de retourstream is %1; u kunt altijd een andere codec kiezen in de instellingen van het station: klik in de stationslijst op de naam van het station en dan op Bewerken</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- U moet uw globale IP-adres opvragen om het aan uw clients door te geven: </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;en de poort in uw router doorsturen: </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Zo doet u het</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> op %1(a) en %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- U kunt het stationsadres hierboven kopiëren om het aan uw clients door te geven</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>De audiocodec van de retourstream bepalen</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>Welke clients maken verbinding met deze server?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Alle TESK-producten

geschikt voor codecs van hoge kwaliteit</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

of TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>De Lite-versies kunnen alleen een codec van lage kwaliteit ontvangen</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Onderbrekingen beperken</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>Hoe maken de meeste clients verbinding met deze server?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Via een vaste lijn of snel mobiel 5G-internet</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Via mobiel internet (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>Op mobiel internet komen de audiogegevens niet met een gelijkmatige snelheid binnen.&lt;br&gt;TESK STUDIO kan dat opvangen met een grotere jitterbuffer.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Wat is de naam van het station?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Stationsnaam:</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Eenvoudige naam waaronder u deze instelling in het telefoonboek terugvindt</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Hulp bij de assistent</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>De stationsnaam is te lang, er passen hooguit %1 bytes in</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Neemt inkomende verbindingen van alle mobiele TESK-producten aan</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Ontvangstpoort:</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Internetdatapoort waarop de audiostream wordt ontvangen, bijvoorbeeld 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; bewaakt deze poort op inkomende verbindingen</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Video ontvangen:</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Inschakelen om ook de videostream op een vaste tweede poort (audiopoort +2) te ontvangen</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Hulp bij de assistent</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>De ontvangstpoort is niet juist</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Port forwarding</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>Poort %1 is vanaf het internet niet bereikbaar.&lt;br&gt;Moet de router worden gevraagd UDP-poort %1 door te sturen naar deze computer zolang TESK STUDIO draait?</translation>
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
        <translation>Menu Instellingen</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station kiezen...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Streaminfo</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Geen ingang</translation>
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
        <translation>Kiestoetsen</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfoon aan en uitzenden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Warning Info</source>
        <translation>Waarschuwingen</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Bestand kiezen om naar op te nemen...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Opnemen naar... druk hier</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Afspelen van... druk hier</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Hiermee stopt de livestream.

Verbinding verbreken?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Microfoonfout</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindingsfout</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>Hiermee stopt de toepassing.

Doorgaan?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Maar die gebruiker is niet online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Maar die gebruiker heeft het gesprek geannuleerd.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Maar die gebruiker is in gesprek.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Maar die gebruiker heeft het gevraagde formaat geweigerd.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Maar die gebruiker lijkt niet te bestaan.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Verbinding gesloten</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Inkomend gesprek van: </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Verkeerde gebruikersnaam of verkeerd wachtwoord.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Geen antwoord</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Bellen naar: </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Poging om te bellen naar </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Gesprek geweigerd door de SIP-server.
Bent u misschien niet geregistreerd?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ongeldig antwoord ontvangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-server onbereikbaar.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Gesprek wordt beantwoord</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Time-out.
Geen inkomende stream meer.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>UDP-verzending ingesteld</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Verbroken</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>UDP-ontvangst</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Opname AAN</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Opname UIT</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Afspelen AAN</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Afspelen UIT</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-server niet bekend,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>Registreren niet mogelijk.
Gebruikersnaam of wachtwoord misschien verkeerd?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Verbonden met</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>Afspeellijst kan niet worden geladen</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Het bestand bestaat niet.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Bestaat een bestand waarnaar verwezen wordt misschien niet?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Bestand kan niet worden geladen</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Alleen bestanden van 16, 24 of 32 bit zijn toegestaan.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Bestand openen om af te spelen</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle ondersteunde bestanden (*.wav *.bwf *.lpl);;Audiobestanden (*.wav *.bwf);;Afspeellijst (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Projectnaam</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Stel een naam samen voor uw nieuwe opnamen:</translation>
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
        <translation>bestandsnaam</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>BWF-bestand</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>verslaggever</translation>
    </message>
    <message>
        <source>description</source>
        <translation>beschrijving</translation>
    </message>
    <message>
        <source>country</source>
        <translation>land</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisatie</translation>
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
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Bezig met uploaden: </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>De afspeellijst heeft geen items om te verzenden</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>Gewone FTP: het wachtwoord en het bestand gaan onversleuteld over het net</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Geen geldige bestandsnaam</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Geen geldige samplefrequentie</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Het over te dragen bestand kan niet worden gemaakt</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Bestand wordt gemaakt: </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>Het over te dragen bestand kan niet worden geschreven</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>Het over te dragen bestand is onvolledig</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>De serververmelding kan niet worden ontcijferd; voer deze opnieuw in bij de instellingen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestopt</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>bestand bestaat niet</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>Uploaden kan niet worden gestart</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
</context>
<context>
    <name>WizardAudioIOPage</name>
    <message>
        <source>Select the Audio Input and Audio Output to use..</source>
        <translation>Kies de audio-ingang en de audio-uitgang..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>Audio-ingang is ingesteld op:</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>Audio-uitgang is ingesteld op:</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-I/O kiezen...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>U kunt het audio instellen of testen in het venster &lt;i&gt;%1&lt;/i&gt;</translation>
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
        <translation>Productlogo</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Op updates controleren</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Nu bijwerken...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logo van Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Alle rechten voorbehouden.</translation>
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
        <translation type="unfinished">naam</translation>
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
        <translation type="unfinished">gebruiker</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Standaard</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">wachtwoord</translation>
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
        <translation type="unfinished">beschrijving</translation>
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
        <translation type="unfinished">bitrate</translation>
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
        <translation type="unfinished">Annuleren</translation>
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
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Bellen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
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
        <translation>Weigeren</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Negeren</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Gesprek aannemen</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-I/O kiezen</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Soort audiostuurprogramma</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latentie / buffergrootte</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>WASAPI-latentie</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Ingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Uitgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>ASIO-apparaat</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>ASIO-
configuratiescherm</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lijst met audio-ingangen</translation>
    </message>
    <message>
        <source>Input device</source>
        <translation>Invoerapparaat</translation>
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
        <translation>5.1-surround</translation>
    </message>
    <message>
        <source>7.1 Surround</source>
        <translation>7.1-surround</translation>
    </message>
    <message>
        <source>Replace input audio with a test-tone</source>
        <translation>Ingangsaudio vervangen door een testtoon</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Uit</translation>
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
        <translation>Ingangskanaal voor monostream:</translation>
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
        <translation>lijst met audio-uitgangen</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Uitvoerapparaat</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Uitvoerapparaat</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Uitgangskanaal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Oxel-instellingen</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Oxel Controller-app openen</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Oxel-bediening</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>ZUNO-instellingen</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Zuno-D Controller-app openen</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>ZUNO-D-bediening</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Microfoon naar koptelefoon testen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokaal</translation>
    </message>
    <message>
        <source>NDI</source>
        <translation>NDI</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>De gekozen audio-ingang is niet aanwezig: </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
De gekozen audio-uitgang is niet aanwezig: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Projectnaam</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Automatisch begin</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Automatisch einde</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Bestandsteller</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Datum- en tijdstempel</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Projectnaam gebruiken</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Stationsnaam gebruiken</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Beller-ID gebruiken</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>Beller-ID</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Station kiezen</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nieuw</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Nieuw ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>verwijderen</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Verwijderen ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sorteren</translation>
    </message>
    <message>
        <source>search</source>
        <translation>zoeken</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>wissen</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>stationslijst</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Station verwijderen</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Telefoonboek verwijderen</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Station toevoegen</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Telefoonboek uit bestand toevoegen</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Telefoonboek van URL toevoegen</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Opnieuw laden</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Laatst gebruikt</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geschiedenis</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Niet-ondersteunde codec</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>‘%1’ wordt verwijderd,
weet u het zeker?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station verwijderen</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Telefoonboek verwijderen</translation>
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
        <translation>SIP-bericht</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>afzender-id</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>naam van de afzender</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Bericht ontvangen</translation>
    </message>
    <message>
        <source>history</source>
        <translation>geschiedenis</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geschiedenis</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Antwoorden:</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>te verzenden tekst</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Blijf aan de lijn</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>bericht 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Bel ons</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>bericht 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Te druk</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>bericht 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Bellen</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Van</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Aan</translation>
    </message>
    <message>
        <source>The address is too long. The message was not sent.</source>
        <translation>Het adres is te lang. Het bericht is niet verzonden.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>De tekst is te lang. Het bericht is niet verzonden.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>Er is geen verbinding. Het bericht is niet verzonden.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>Het bericht kon niet worden verzonden.</translation>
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
        <translation>versiegeschiedenis</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Deze versie overslaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>Het zoeken naar een nieuwe versie is mislukt:
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 is de nieuwste versie.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
%3
Versiegeschiedenis sinds uw versie %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
Versiegeschiedenis sinds uw versie %3:</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>Het downloadadres is geen beveiligd webadres en wordt niet geopend:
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
        <translation type="unfinished">Uploaden kan niet worden gestart</translation>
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
