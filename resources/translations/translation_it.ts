<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Segreteria telefonica</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Messaggi di benvenuto</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>Importa messaggio WAV</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Elenco dei file di benvenuto</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>File di benvenuto</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Messaggi ricevuti</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Elimina messaggio</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Elenco dei file dei messaggi</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Durata massima del messaggio:</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Durata massima del messaggio</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>in secondi</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Registra
benvenuto</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Registra benvenuto</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Livello di riproduzione</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Riproduci messaggio</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Attiva la segreteria telefonica</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Messaggio iniziale</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Segnale acustico</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Messaggio finale</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Livello di riproduzione
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>Scegli un file WAV PCM per sostituire %1</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>WAV PCM (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Ripristina i messaggi predefiniti</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Verranno ripristinati i messaggi standard.

Sei sicuro?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>Eliminare il messaggio %1?</translation>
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
        <translation type="unfinished">sconosciuto</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:red;&quot;&gt;yes&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">no</translation>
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
        <translation type="unfinished">Annulla</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Procedura guidata di connessione</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Guida della procedura di connessione</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Pagina conclusiva.&lt;br&gt;Puoi modificare qualsiasi impostazione con il pulsante Indietro.&lt;br&gt;Premendo Fine la nuova stazione viene creata, aggiunta alla rubrica e collegata automaticamente per una prova.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Probabilmente questa guida non sarà di alcun aiuto.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>La rubrica locale è piena: la nuova stazione non è stata aggiunta e non è collegato nulla.&lt;br&gt;Rimuovi una stazione dalla rubrica locale e premi di nuovo Fine.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>Non è stato possibile aggiungere la nuova stazione alla rubrica locale, non è collegato nulla.</translation>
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
        <translation type="unfinished">Cancella</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annulla</translation>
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
        <translation type="unfinished">elimina</translation>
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
        <translation>elenco file</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Regola il livello in dB</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Livello&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>riduci zoom</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>aumenta zoom</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>imposta inizio</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>salta indietro</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>salta avanti</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>imposta fine</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>precedente</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>riavvolgi</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>play</source>
        <translation>riproduci</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avanti veloce</translation>
    </message>
    <message>
        <source>next</source>
        <translation>successivo</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>File ...</translation>
    </message>
    <message>
        <source>Edit ...</source>
        <translation>Modifica ...</translation>
    </message>
    <message>
        <source>Publish ...</source>
        <translation>Pubblica ...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Save as..</source>
        <translation>Salva con nome..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Crea playlist</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Elimina file</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Taglia</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inserisci</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Dissolvenza in entrata</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Dissolvenza in uscita</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>al file originale</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Esegui rendering</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Annulla (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Ripeti (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Chiusura dell’editor</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>Salvare le modifiche chiudendo l’editor?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>Scartare tutte le modifiche e tornare al file originale?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Azione richiesta</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>Non hai ancora applicato la modifica del livello</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>Non è stato possibile salvare le modifiche in %1</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Salva l’area selezionata in un nuovo file WAV non compresso.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>Salva l’intera playlist in un nuovo file WAV non compresso.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono e stereo misti</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La playlist contiene file mono e stereo. Vuoi eseguire il rendering in un file mono o stereo?</translation>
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
        <translation>Il file esiste</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Usare </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> al suo posto?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Salva il file modificato in un nuovo file.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>Il file esiste, sovrascriverlo?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Errore del file</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>Impossibile salvare il file</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nuovo nome</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Rinomina l’elemento della playlist</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Rinomina il file</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Riferimento al file</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Un altro file fa riferimento a questo file.
Eliminare entrambi i file?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 altri file fanno riferimento a questo file.
Eliminare tutti i file?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>Eliminare %1?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Importa file</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Tutti i file supportati (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;File audio (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>Impossibile leggere il file %1</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>L’editor non può mantenere il formato di %1 (%2 bit): non viene modificato</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>Non è stato possibile mantenere la descrizione Broadcast Wave in</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>Modifica annullata: non è stato possibile creare una copia per l’annullamento. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>Modifica annullata: %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Regola il livello
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Crea una nuova playlist che inizia con </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Importazione di file audio</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>Cosa vuoi fare?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>Importa nelle registrazioni</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Importa per FT</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Sostituisci il testo nelle note</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Carica la pagina nel controllo web</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Importazione file</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>Il formato del file non è supportato</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Importazione non riuscita</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>Non è stato possibile importare %1 nelle registrazioni.</translation>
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
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation>Ingresso audio</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Frequenza di campionamento in uscita</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Codec in uscita</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Codec in entrata</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Frequenza di campionamento in entrata</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Uscita audio</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Durata della connessione</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Ultima connessione con</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>FPS stimati</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Pacchetti persi</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Errori di sequenza</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Errori di buffer vuoto</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Stato del buffer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter di picco</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Spento</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Tempo reale</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>ogni 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>ogni 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>ogni 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Registro spento</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Registro acceso</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Registra solo i problemi</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Apri il file di registro</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Grafico degli eventi di connessione</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Scegli il carattere</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizzatore dei registri</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>Uso della CPU</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Introduzione</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Questa procedura guidata ti aiuta a configurare una connessione con &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;Copre gli usi più comuni; per configurazioni più avanzate premi &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>Che tipo di stazione vuoi configurare?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>Server di ricezione RTP:

Accetta le connessioni in arrivo da tutti i prodotti TESK</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>Client di streaming RTP:

Si collega a un altro TESK STUDIO o a un codec audio su IP</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP è un collegamento audio punto a punto in cui un client si collega sempre a un server; così solo l’indirizzo Internet del server&lt;br&gt; deve essere fisso e noto. I server sono di solito in studio, i client sono di solito app su dispositivi mobili.</translation>
    </message>
</context>
<context>
    <name>KeyCommands</name>
    <message>
        <source>Keyboard Command Editor</source>
        <translation>Editor dei comandi da tastiera</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reimposta</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Riproduci/Pausa</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Riproduci/Stop</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Alza volume microfono</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Abbassa volume microfono</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Alza volume cuffie</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Abbassa volume cuffie</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Alza volume riproduzione</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Abbassa volume riproduzione</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Precedente</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Successivo</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfono muto</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Preascolto microfono</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Cuffie mute</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Elenco registrazioni</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Barra spaziatrice</translation>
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
        <translation>Invio</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Invio (tastierino)</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inserisci</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inizio</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Giù</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Pagina su</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Pagina giù</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Abbassa volume</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Alza volume</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Media riproduci</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Media stop</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Media precedente</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Media successivo</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Media registra</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Media pausa</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Premi un tasto. Si può combinare con Ctrl o Alt.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizzatore dei registri</translation>
    </message>
    <message>
        <source>events</source>
        <translation>eventi</translation>
    </message>
    <message>
        <source>graph</source>
        <translation>grafico</translation>
    </message>
    <message>
        <source>log file</source>
        <translation>file di registro</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>scelta del file di registro</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Registro chiamate</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>Risposte SIP</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Pacchetti persi</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Errori di sequenza</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Errori di buffer vuoto</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Stato del buffer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter di picco</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>calendario</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Scegli il giorno</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Scegli l’evento</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>aumenta zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Aumenta zoom</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>precedente</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>tempo visualizzato</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>successivo</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>riduci zoom</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci zoom</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>Nessun dato del registro chiamate&lt;br&gt;&lt;br&gt;&lt;b&gt;Per avere i dati del registro chiamate, attiva la registrazione nella finestra Opzioni</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>Nessun dato ZUD&lt;br&gt;&lt;br&gt;&lt;b&gt;Per avere i dati dei grafici degli eventi di connessione, attiva la registrazione del grafico desiderato nella finestra Info</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>Risposte SIP</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Scegli la cartella dei file di registro da analizzare</translation>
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
        <translation>File</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Aggiungi rubrica</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Scegli una stazione...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Da un file</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>Da un URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Scegli I/O audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Aggiungi stazione...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor audio</translation>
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
        <translation>Vista ingrandita</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Scegli l’uscita video...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Mostra anteprima video</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Crea file di istanza</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Salva le impostazioni come file di avvio dell’istanza</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Procedura guidata di connessione</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Avvia una procedura guidata che aiuta a configurare una connessione</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Segreteria telefonica</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Lettore di file audio</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Keyboard command editor</source>
        <translation>Editor dei comandi da tastiera</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Lock Window</source>
        <translation>Blocca finestra</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizzatore dei registri</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Analizza i registri delle chiamate</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Mixer di produzione</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Mostra occhio della qualità</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>Mostra messaggio SIP</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Aggiunta all’elenco delle stazioni:
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Traduzione non trovata per %1</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Connessione automatica</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>In attesa di una connessione di rete</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Aggiungi rubrica da un file</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>File CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carica rubrica</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Rubrica caricata correttamente</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>Impossibile creare una registrazione in questa posizione:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Scegli un’altra posizione di registrazione nelle Opzioni</translation>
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Schermo</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Stile classico</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Stile grigio</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Stile oro</translation>
    </message>
    <message>
        <source>Modern Style</source>
        <translation>Stile moderno</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Tema chiaro</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Tema scuro</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Distingui senza colore</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Orologio grande</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Ingresso audio</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Blocca il fader del microfono</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader del microfono come controllo di livello</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Microfono muto invece del preascolto</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>Integrazione ZUNO-D</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Rilevamento silenzio sotto:</translation>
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
        <translation>Connessione</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Mostra informazioni avanzate sullo streaming (jitter ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>Mostra l’uso della CPU nella finestra Info</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Avviso nuovo ospite</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Avviso di connessione persa:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Spento</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>dopo 1 secondo di perdita</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>dopo 2 secondi</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>dopo 3 secondi</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>dopo 4 secondi</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>dopo 5 secondi</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaccia di rete</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Info sull’interfaccia di rete</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connessione automatica all’avvio</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Inoltra le chiamate automaticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numero attivo</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>numero attivo</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numero disattivo</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>numero disattivo</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Livello di registrazione:</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>livello di registrazione</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>SPENTO</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>CHIAMATE</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>EVENTI</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETTAGLIATO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserva il file di registro:</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>conserva i file di registro</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessione</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per giorno</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>per 2 giorni</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per settimana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per mese</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per anno</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Per sempre</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Posizione base dei file di registro:</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>scegli la posizione base dei file di registro</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Mostra file</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Mostra i file di registro</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>posizione base dei file di registro</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configurazione</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Dati utente:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Cerca aggiornamenti automaticamente</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Rubrica predefinita:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>URL della rubrica</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>utente della rubrica</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>password della rubrica</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carica ora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Ricarica all’avvio</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Carica configurazione</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Ricarica la configurazione remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Ultimo caricamento:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Registrazione</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Posizione di registrazione:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Scegli...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>posizione di registrazione</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Modalità di registrazione:</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Canali di registrazione:</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>come la stazione</translation>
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
        <translation>Formato di registrazione:</translation>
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
        <translation>Registrazione automatica</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carica automaticamente le registrazioni per la riproduzione</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Riproduci il file caricato nel flusso di ritorno alla risposta automatica</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo di dissolvenza dell’editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineare</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logaritmica</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>Logaritmica in dB</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>All’uscita dall’editor audio, le modifiche verranno automaticamente:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Salvate</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annullate</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Chiedi alla chiusura</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identità</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>utente SIP</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>password SIP</translation>
    </message>
    <message>
        <source>SIP server</source>
        <translation>Server SIP</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>server SIP</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nome visualizzato</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nome visualizzato SIP</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usa identità aggiuntive per le chiamate in arrivo</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>identità aggiuntive per le chiamate in arrivo</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuova</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utente&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Server SIP&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Suoneria</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usa IPv6 se disponibile</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Tastierino</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Risposta automatica</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Mostra il nome visualizzato degli utenti</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Timeout di risposta alla chiamata</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta RTP</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Timeout dei frame</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 secondo</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 secondi</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 secondi</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 secondi</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 secondi</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presenza</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messaggi</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Messaggi rapidi</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Messaggio rapido 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Messaggio rapido 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Messaggio rapido 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Mostra stazioni</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Caricamento</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP Servers</source>
        <translation>Server FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuovo server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Rimuovi server</translation>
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
        <translation>cartella</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>cartella FTP</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>utente FTP</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>password FTP</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reporter</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>codice paese</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>codice paese FTP</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organizzazione</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organizzazione FTP</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>URL DIGA</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>utente DIGA</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>password DIGA</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autore</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>autore DIGA</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>diga id</source>
        <translation>id DIGA</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Servizio</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destinazione cloud</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destinazione FTP</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>Attiva gli strumenti di rete UPnP</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Per impostare e provare l’inoltro delle porte.&lt;br&gt;Non tutti i router supportano UPnP in modo predefinito: assicurati che sia &lt;b&gt;anche&lt;/b&gt; attivato nel router, almeno per questo computer.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Istanza</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome dell’istanza</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostra il nome dell’istanza come titolo della finestra</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostra il nome dell’istanza come etichetta di gruppo</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Scelta del colore dell’etichetta</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>grigio</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>arancione</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>rosa carne</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>giallo</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>rosa scuro</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>rosa antico</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rosso</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>azzurro</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>blu medio</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>blu scuro</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>verde chiaro</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>verde medio</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>verde scuro</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Aggancia alla griglia durante lo spostamento</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Numero massimo di colonne</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Porta Ember+</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Verifica raggiungibilità</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Connetti al MX di questo PC</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Connetti a un MX remoto su:</translation>
    </message>
    <message>
        <source>192.168.1.20 or mixer.local/mixer</source>
        <translation>192.168.1.20 o mixer.local/mixer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Scegli il file di destinazione del backup</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivio zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Scegli l’archivio da ripristinare</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Ingresso audio diretto</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>Flusso in USCITA</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>Flusso in ENTRATA</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mix dei flussi in USCITA e in ENTRATA</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>Flussi in USCITA e in ENTRATA su canali separati</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>Flussi in USCITA e in ENTRATA in file separati</translation>
    </message>
    <message>
        <source>20 seconds</source>
        <translation>20 secondi</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minuti</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minuti</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minuti</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minuti</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Per sempre</translation>
    </message>
    <message>
        <source>Goal!</source>
        <translation>Gol!</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Chiamami</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Resta in linea</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Chiamaci</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Troppo occupato</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Lingua del sistema (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Ultime 5 connessioni</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>Ultime 10 connessioni</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Ultimo caricamento: </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Info di rete per %1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>local IPv4: %1</source>
        <translation>IPv4 locale: %1</translation>
    </message>
    <message>
        <source>local IPv6: %1</source>
        <translation>IPv6 locale: %1</translation>
    </message>
    <message>
        <source>For Network Info, enable UPNP</source>
        <translation>Per le info di rete, attiva UPnP</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>Compatibile UPnP: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sì</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Global IPv4: %1</source>
        <translation>IPv4 globale: %1</translation>
    </message>
    <message>
        <source>Global IPv6: %1</source>
        <translation>IPv6 globale: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Parte di rete del router comunitario: %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Traccia del router: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Errore: contatta il supporto. Non è stato possibile caricare la configurazione.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>Non applicato, restano i valori precedenti: %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Scegli la posizione base dei file di registro per tutte le istanze</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Scegli dove registrare</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Scegli la cartella cloud</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Lettore di file audio</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Aggiungi cartella, unità o cloud</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Preferito</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Rimuovi contenitore</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Elenco dei contenitori preferiti</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Contenitori</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Opzioni di ordinamento</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Ordina elenco ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Opzioni di riproduzione</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Modalità di riproduzione ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Elenco dei file audio</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>File audio</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>Aggiungi all’elenco fissato</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>File fissati</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Rimuovi dall’elenco fissato</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Elenco dei file fissati</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>File fissati</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Microfono muto sì/no: si sente solo il file</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Microfono muto sì/no</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfono muto</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Livello di riproduzione</translation>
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
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditPlay); }</source>
        <translation>QPushButton { image: url(:/EditPlay); }</translation>
    </message>
    <message>
        <source>Sort List..</source>
        <translation>Ordina elenco..</translation>
    </message>
    <message>
        <source>by Size</source>
        <translation>per dimensione</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>per data</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Invertito</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Modalità di riproduzione..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Doppio clic</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Riproduci - Stop</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Riproduci al clic</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Ciclo - Stop</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Imposta:</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Imposta alias</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Imposta tasto rapido</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Livello di riproduzione
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (non disponibile)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>yes</source>
        <translation type="unfinished">sì</translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">no</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Guida della procedura</translation>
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
        <translation>Periodo di un giro completo</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>12 Minutes</source>
        <translation>12 minuti</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 ora</translation>
    </message>
    <message>
        <source>12 Hours</source>
        <translation>12 ore</translation>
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
        <translation>Tutto pronto per collegarsi a un altro TESK STUDIO o codec audio su IP</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Questo client RTP è pronto a</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>collegarsi a:</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- L’audio da &lt;b&gt;%1&lt;/b&gt; verrà inviato e l’audio di ritorno si sentirà su &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>la stazione &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;all’indirizzo &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;sulla porta &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>for speech AAC-HE</source>
        <translation>per il parlato AAC-HE</translation>
    </message>
    <message>
        <source>for music AAC-LC</source>
        <translation>per la musica AAC-LC</translation>
    </message>
    <message>
        <source>- The Codec is set to the most commonly used &lt;b&gt;%1&lt;/b&gt;, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Il codec è il più usato, &lt;b&gt;%1&lt;/b&gt;; puoi sempre scegliere un altro codec nelle impostazioni della stazione: fai clic sul nome della stazione e poi su Modifica nell’elenco delle stazioni</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Scelta della qualità audio</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>Che tipo di audio vuoi inviare?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Musica

Invia audio stereo di alta qualità</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Parlato

Invia audio mono di qualità inferiore</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Si collega a un altro TESK STUDIO o a codec audio su IP.&lt;br&gt;Ti servono l’indirizzo Internet e il numero di porta di quella stazione.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Indirizzo di destinazione:</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Indirizzo IP Internet globale o URL della stazione a cui vuoi collegarti&lt;br&gt;per esempio </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Porta di destinazione:</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Porta dati Internet di quella stazione a cui inviare l’audio&lt;br&gt;per esempio 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>L’indirizzo di destinazione non è corretto</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>La porta di destinazione non è corretta</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>L’indirizzo di destinazione è troppo lungo, al massimo %1 byte</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Come si chiama la stazione?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nome della stazione:</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Nome semplice con cui trovi quella stazione nella rubrica</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Il nome della stazione è troppo lungo, al massimo %1 byte</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Verifica Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>La procedura guidata ti aiuta meglio se può comunicare con il router.&lt;br&gt;Questo avviene con UPnP, ma il permesso va dato a mano:</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>Attiva l’uso di UPnP nelle Opzioni</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Se scegli di non usare UPnP, &lt;br&gt;prima o poi dovrai aggiungere tu una regola di inoltro delle porte nel router</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Tutto pronto per ricevere connessioni</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Ogni client RTP ora può</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>collegarsi a:</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Clic destro per copiare</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Verifica raggiungibilità</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Verifica se TESK STUDIO è raggiungibile dall’esterno su questa porta dati</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>questa stazione &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;all’indirizzo:</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- L’audio ricevuto si sentirà su &lt;b&gt;%2&lt;/b&gt; e l’audio da &lt;b&gt;%1&lt;/b&gt; verrà inviato</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; per TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>il più usato, &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Il codec audio del flusso di ritorno è %1; puoi sempre scegliere un altro codec nelle impostazioni della stazione: fai clic sul nome della stazione e poi su Modifica nell’elenco delle stazioni</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- Devi conoscere il tuo indirizzo IP globale per darlo ai tuoi client: </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;e inoltrare la porta nel router: </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Come fare</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> su %1(a) e %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- Puoi copiare l’indirizzo della stazione qui sopra per darlo ai tuoi client</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>Scegli il codec audio del flusso di ritorno</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>Quali client si collegheranno a questo server?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Tutti i prodotti TESK

in grado di usare codec di alta qualità</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

o TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>Le versioni Lite possono ricevere solo un codec di bassa qualità</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Ridurre le interruzioni</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>Come si collegano a questo server la maggior parte dei client?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Via cavo o Internet mobile veloce 5G</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Via Internet mobile (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>Su Internet mobile i dati audio non arrivano a velocità costante.&lt;br&gt;TESK STUDIO può compensare aumentando il buffer di jitter.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Come si chiama la stazione?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nome della stazione:</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Nome semplice con cui trovi questa configurazione nella rubrica</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Guida della procedura</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Il nome della stazione è troppo lungo, al massimo %1 byte</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Accetta le connessioni in arrivo da tutti i prodotti TESK mobili</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Porta di ricezione:</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Porta dati Internet su cui ricevere il flusso audio, per esempio 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; controllerà questa porta per le connessioni in arrivo</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Ricezione video:</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Attiva per ricevere anche il flusso video su una seconda porta fissa (porta audio +2)</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Guida della procedura</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>La porta di ricezione non è corretta</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Inoltro delle porte</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>La porta %1 non è raggiungibile da Internet.&lt;br&gt;Chiedere al router di inoltrare la porta UDP %1 a questo computer mentre TESK STUDIO è in funzione?</translation>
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
        <translation>Menu impostazioni</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Scegli una stazione...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Stazione</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Info sul flusso</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Nessun ingresso</translation>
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
        <translation>Tastierino</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfono acceso e in trasmissione</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Warning Info</source>
        <translation>Avvisi</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Registra su... premimi</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Riproduci da... premimi</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Questo fermerà il flusso in diretta.

Disconnettere?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Errore del microfono</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>Questo chiuderà l’applicazione.

Procedere?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Ma quell’utente non è in linea.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Ma quell’utente ha annullato la chiamata.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Ma quell’utente è occupato.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Ma quell’utente ha rifiutato il formato richiesto.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Ma sembra che quell’utente non esista.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Connessione chiusa</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annullate</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Chiamata in arrivo da: </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connessione in corso</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome utente o password errati.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Nessuna risposta</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Chiamata a: </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentativo di chiamata a </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chiamata rifiutata dal server SIP.
Forse non sei registrato?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ricevuta una risposta non valida.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Server SIP non raggiungibile.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Risposta alla chiamata</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tempo scaduto.
Nessun flusso in ingresso.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>Invio UDP impostato</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnesso</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>Ricezione UDP</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Messaggio</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Registrazione ATTIVA</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Registrazione DISATTIVA</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Riproduzione ATTIVA</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Riproduzione DISATTIVA</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Server SIP sconosciuto,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>Impossibile registrarsi.
Forse nome utente o password errati?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Connesso a</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>Impossibile caricare la playlist</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Il file non esiste.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Forse un file a cui si fa riferimento non esiste?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Impossibile caricare il file</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Sono ammessi solo file a 16, 24 o 32 bit.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Apri file da riprodurre</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Tutti i file supportati (*.wav *.bwf *.lpl);;File audio (*.wav *.bwf);;Playlist (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Nome del progetto</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Componi un nome per le nuove registrazioni:</translation>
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
        <translation>nome del file</translation>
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
        <translation>file BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reporter</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrizione</translation>
    </message>
    <message>
        <source>country</source>
        <translation>paese</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organizzazione</translation>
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
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Caricamento: </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>La playlist non ha elementi da inviare</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>FTP semplice: password e file viaggiano senza cifratura</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Nome del file non valido</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Frequenza di campionamento non valida</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Impossibile creare il file da trasferire</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Creazione del file: </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>Impossibile scrivere il file da trasferire</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>Il file da trasferire è incompleto</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>Impossibile decifrare la voce del server; inseriscila di nuovo nelle impostazioni</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Fermato</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>file inesistente</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>Impossibile avviare il caricamento</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
</context>
<context>
    <name>WizardAudioIOPage</name>
    <message>
        <source>Select the Audio Input and Audio Output to use..</source>
        <translation>Scegli l’ingresso e l’uscita audio da usare..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>L’ingresso audio è:</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>L’uscita audio è:</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Scegli I/O audio...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>Puoi impostare o provare l’audio nella finestra &lt;i&gt;%1&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Product Logo</source>
        <translation>Logo del prodotto</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Cerca aggiornamenti</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Aggiorna ora...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logo di Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Tutti i diritti riservati.</translation>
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
        <translation type="unfinished">nome</translation>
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
        <translation type="unfinished">utente</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Predefinito</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">password</translation>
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
        <translation type="unfinished">descrizione</translation>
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
        <translation type="unfinished">Annulla</translation>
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
        <translation>Finestra</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Chiama</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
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
        <translation>Rifiuta</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignora</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Rispondi alla chiamata</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Scegli I/O audio</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Tipo di driver audio</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latenza / dimensione del buffer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latenza WASAPI</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS ingresso = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS uscita = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>Dispositivo ASIO</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>Pannello di
controllo ASIO</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>elenco degli ingressi audio</translation>
    </message>
    <message>
        <source>Input device</source>
        <translation>Dispositivo di ingresso</translation>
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
        <translation>Surround 5.1</translation>
    </message>
    <message>
        <source>7.1 Surround</source>
        <translation>Surround 7.1</translation>
    </message>
    <message>
        <source>Replace input audio with a test-tone</source>
        <translation>Sostituisci l’audio in ingresso con un tono di prova</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Spento</translation>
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
        <translation>Canale di ingresso per il flusso mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Sinistra+Destra</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>elenco delle uscite audio</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Dispositivo di uscita</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Dispositivo di uscita</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canale di uscita:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Entrambi</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Impostazioni Oxel</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Apri l’app di controllo Oxel</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Controllo Oxel</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>Impostazioni ZUNO</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Apri l’app di controllo Zuno-D</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>Controllo ZUNO-D</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Prova microfono verso cuffie</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Locale</translation>
    </message>
    <message>
        <source>NDI</source>
        <translation>NDI</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>L’ingresso audio selezionato non è presente: </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
L’uscita audio selezionata non è presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Nome del progetto</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Inizio automatico</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fine automatica</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Contatore dei file</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Data e ora</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Usa il nome del progetto</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Usa il nome della stazione</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Usa l’ID del chiamante</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>ID del chiamante</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Scegli una stazione</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuova</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Nuova ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>elimina</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Elimina ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>search</source>
        <translation>cerca</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>cancella</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>elenco delle stazioni</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Rimuovi stazione</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Rimuovi rubrica</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Aggiungi stazione</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Aggiungi rubrica da file</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Aggiungi rubrica da URL</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Ricarica</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Ultime usate</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Codec non supportato</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Rimozione di «%1»,
sei sicuro?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Elimina stazione</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Elimina rubrica</translation>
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
        <translation type="unfinished">Connetti</translation>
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
        <translation>Messaggio SIP</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>id del mittente</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>nome del mittente</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Messaggio ricevuto</translation>
    </message>
    <message>
        <source>history</source>
        <translation>cronologia</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Rispondi:</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>testo da inviare</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Resta in linea</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>messaggio 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Chiamaci</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>messaggio 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Troppo occupato</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>messaggio 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Chiama</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Da</translation>
    </message>
    <message>
        <source>To</source>
        <translation>A</translation>
    </message>
    <message>
        <source>The address is too long. The message was not sent.</source>
        <translation>L’indirizzo è troppo lungo. Il messaggio non è stato inviato.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>Il testo è troppo lungo. Il messaggio non è stato inviato.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>Non c’è connessione. Il messaggio non è stato inviato.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>Non è stato possibile inviare il messaggio.</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>cronologia delle versioni</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Salta questa versione</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>La ricerca di una nuova versione non è riuscita:
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 è la versione più recente.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>È disponibile una versione più recente di %1: %2
%3
Cronologia delle versioni dalla tua versione %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>È disponibile una versione più recente di %1: %2
Cronologia delle versioni dalla tua versione %3:</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>L’indirizzo di download non è un indirizzo web sicuro e non viene aperto:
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
        <translation type="unfinished">Impossibile avviare il caricamento</translation>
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
