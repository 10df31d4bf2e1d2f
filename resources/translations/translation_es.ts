<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Contestador automático</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Mensajes de bienvenida</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>Importar mensaje WAV</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Lista de archivos de bienvenida</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>Archivos de bienvenida</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Mensajes entrantes</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Borrar mensaje</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Lista de archivos de mensajes</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Duración máxima del mensaje:</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Duración máxima del mensaje</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>en segundos</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Grabar
bienvenida</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Grabar bienvenida</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Nivel de reproducción</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Reproducir mensaje</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Activar el contestador automático</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Mensaje inicial</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Pitido</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Mensaje final</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Nivel de reproducción
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>Elegir archivo WAV PCM para sustituir %1</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>WAV PCM (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Restablecer los mensajes predeterminados</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Esto restablece los mensajes estándar.

¿Está seguro?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>¿Borrar el mensaje %1?</translation>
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
        <translation type="unfinished">desconocido</translation>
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
        <translation type="unfinished">Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Cancelar</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Asistente de conexión</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Ayuda del asistente de conexión</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Página final.&lt;br&gt;Puede cambiar cualquier ajuste con el botón Atrás.&lt;br&gt;Al pulsar Finalizar se crea la nueva estación, se añade a la agenda y se conecta automáticamente para probarla.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Es probable que esta ayuda no sirva de mucho.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>La agenda local está llena; la nueva estación no se ha añadido y no se ha conectado nada.&lt;br&gt;Quite una estación de la agenda local y pulse Finalizar de nuevo.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>No se pudo añadir la nueva estación a la agenda local; no se ha conectado nada.</translation>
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
        <translation type="unfinished">Limpiar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Cancelar</translation>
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
        <translation type="unfinished">borrar</translation>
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
        <translation>lista de archivos</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Ajustar el nivel en dB</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Nivel&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>alejar</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>acercar</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>fijar inicio</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>saltar atrás</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>saltar adelante</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>fijar final</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>rebobinar</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>detener</translation>
    </message>
    <message>
        <source>play</source>
        <translation>reproducir</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avance rápido</translation>
    </message>
    <message>
        <source>next</source>
        <translation>siguiente</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>Archivo ...</translation>
    </message>
    <message>
        <source>Edit ...</source>
        <translation>Editar ...</translation>
    </message>
    <message>
        <source>Publish ...</source>
        <translation>Publicar ...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Save as..</source>
        <translation>Guardar como..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Crear lista de reproducción</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Borrar archivo</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Fundido de entrada</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fundido de salida</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Revertir</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>al archivo original</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Renderizar</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Deshacer (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Rehacer (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Cerrando el editor</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>¿Guardar los cambios al cerrar el editor?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>¿Descartar todos los cambios y volver al archivo original?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Acción necesaria</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>Aún no ha aplicado el cambio de nivel</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>No se pudieron guardar los cambios en %1</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Guardar la zona seleccionada en un nuevo archivo WAV sin comprimir.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>Guardar toda la lista de reproducción en un nuevo archivo WAV sin comprimir.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono y estéreo mezclados</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La lista de reproducción contiene archivos mono y estéreo. ¿Quiere renderizar a un archivo mono o estéreo?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>El archivo existe</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>¿Usar </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> en su lugar?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Guardar el archivo editado en un archivo nuevo.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>El archivo existe, ¿sobrescribir?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>No se puede guardar el archivo</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nombre nuevo</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Renombrar el elemento de la lista</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Renombrar el archivo</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Referencia de archivo</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Otro archivo hace referencia a este archivo.
¿Borrar ambos archivos?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 archivos hacen referencia a este archivo.
¿Borrar todos los archivos?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>¿Borrar %1?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Importar archivo</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos los archivos admitidos (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Archivos de audio (*.wav *.mp2 *.mp3 *.mus *.bwf);;Lista de reproducción (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>No se puede leer el archivo %1</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>El editor no puede conservar el formato de %1 (%2 bits): no se modifica</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>No se pudo conservar la descripción Broadcast Wave en</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>Se abandonó la edición: no se pudo hacer una copia para deshacer. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>Se abandonó la edición: %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Ajustar el nivel
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Crear una nueva lista de reproducción que empiece por </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Importación de archivo de audio</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>¿Qué quiere hacer?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>Importar a las grabaciones</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Importar para FT</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Sustituir el texto de las notas</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Cargar la página en el control web</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Importación de archivo</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>El formato de archivo no es compatible</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Falló la importación</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>No se pudo importar %1 a las grabaciones.</translation>
    </message>
</context>
<context>
    <name>Info</name>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation>Entrada de audio</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Frecuencia de muestreo saliente</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Códec saliente</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Códec entrante</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Frecuencia de muestreo entrante</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Salida de audio</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Tiempo de conexión</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Última conexión con</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>FPS estimados</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Paquetes perdidos</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Errores de secuencia</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Errores de subdesbordamiento del búfer</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Estado del búfer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter máximo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Tiempo real</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>cada 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>cada 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>cada 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Registro apagado</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Registro encendido</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Registrar solo incidencias</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Abrir archivo de registro</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Gráfico de eventos de conexión</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Elegir fuente</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizador de registros</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>Uso de CPU</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Introducción</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Este asistente le ayudará a configurar una conexión con &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;Cubre el uso más habitual; para configuraciones más avanzadas pulse &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>¿Qué tipo de estación quiere configurar?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>Servidor de recepción RTP:

Atiende las conexiones entrantes de todos los productos TESK</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>Cliente de streaming RTP:

Se conecta a otro TESK STUDIO o a un códec de audio sobre IP</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP es una conexión de audio punto a punto en la que un cliente siempre se conecta a un servidor; así solo la dirección de Internet del servidor&lt;br&gt; tiene que ser fija y conocida. Los servidores suelen instalarse en un estudio, mientras que los clientes suelen ser aplicaciones de móvil.</translation>
    </message>
</context>
<context>
    <name>KeyCommands</name>
    <message>
        <source>Keyboard Command Editor</source>
        <translation>Editor de comandos de teclado</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Reproducir/Pausa</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Reproducir/Detener</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Subir volumen del micro</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Bajar volumen del micro</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Subir volumen de auriculares</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Bajar volumen de auriculares</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Subir volumen de reproducción</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Bajar volumen de reproducción</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Silenciar micro</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Escucha previa del micro</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Silenciar auriculares</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Lista de grabaciones</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Barra espaciadora</translation>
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
        <translation>Retorno</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Intro</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Re Pág</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Av Pág</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Bajar volumen</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Subir volumen</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Multimedia reproducir</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Multimedia detener</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Multimedia anterior</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Multimedia siguiente</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Multimedia grabar</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Multimedia pausa</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Pulse una tecla. Se puede combinar con Ctrl o Alt.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizador de registros</translation>
    </message>
    <message>
        <source>events</source>
        <translation>eventos</translation>
    </message>
    <message>
        <source>graph</source>
        <translation>gráfico</translation>
    </message>
    <message>
        <source>log file</source>
        <translation>archivo de registro</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>elegir archivo de registro</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Registro de llamadas</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>Respuestas SIP</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Paquetes perdidos</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Errores de secuencia</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Errores de subdesbordamiento del búfer</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Estado del búfer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter máximo</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>calendario</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Elegir día</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Elegir evento</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>acercar</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>tiempo mostrado</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>siguiente</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>alejar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>No hay datos del registro de llamadas&lt;br&gt;&lt;br&gt;&lt;b&gt;Para tener datos del registro de llamadas, active el registro en la ventana Opciones</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>No hay datos ZUD&lt;br&gt;&lt;br&gt;&lt;b&gt;Para tener datos de los gráficos de eventos de conexión, active el registro de gráficos deseado en la ventana Información</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>Respuestas SIP</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Elegir la carpeta de archivos de registro que se va a analizar</translation>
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
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Añadir agenda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleccionar una estación...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Desde un archivo</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>Desde una URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Seleccionar E/S de audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Añadir estación...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor de audio</translation>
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
        <translation>Ver maximizado</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Seleccionar salida de vídeo...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Mostrar vista previa de vídeo</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Crear archivo de instancia</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Guardar los ajustes como archivo de inicio de una instancia</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Asistente de conexión</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Iniciar un asistente que le ayuda a configurar una conexión</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Contestador automático</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Reproductor de archivos de sonido</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Keyboard command editor</source>
        <translation>Editor de comandos de teclado</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Lock Window</source>
        <translation>Bloquear ventana</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analizador de registros</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Analizar archivos del registro de llamadas</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Mezclador de producción</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Mostrar ojo de calidad</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>Mostrar mensaje SIP</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Añadida a la lista de estaciones:
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>No se encuentra la traducción para %1</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Conexión automática</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>Esperando una conexión de red</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Añadir agenda desde un archivo</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Cargar agenda</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Agenda cargada correctamente</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>No se puede crear una grabación en esta ubicación:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Elija otra ubicación de grabación en Opciones</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Pantalla</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Estilo clásico</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Estilo gris</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Estilo dorado</translation>
    </message>
    <message>
        <source>Modern Style</source>
        <translation>Estilo moderno</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Tema claro</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Tema oscuro</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Distinguir sin color</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Reloj grande</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrada de audio</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Bloquear el fader del micrófono</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader del micrófono como control de nivel</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Silenciar el micro en lugar de escucha previa</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>Integración ZUNO-D</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Detección de silencio por debajo de:</translation>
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
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Mostrar información avanzada del streaming (jitter ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>Mostrar el uso de CPU en la ventana Información</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Aviso de nuevo invitado</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Alerta de conexión perdida:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>con 1 segundo de pérdida</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>con 2 segundos</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>con 3 segundos</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>con 4 segundos</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>con 5 segundos</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaz de red</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Información de la interfaz de red</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Conectar automáticamente al iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Desviar llamadas automáticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número activo</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>número activo</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número inactivo</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>número inactivo</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Nivel de registro:</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>nivel de registro</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>APAGADO</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>LLAMADAS</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>EVENTOS</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALLADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conservar archivo de registro:</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>conservar archivos de registro</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sesión</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por día</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>por 2 días</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mes</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por año</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Ubicación base de los archivos de registro:</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>elegir la ubicación base de los archivos de registro</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Mostrar archivos</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Mostrar archivos de registro</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>ubicación base de los archivos de registro</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Datos de usuario:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Agenda predeterminada:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>URL de la agenda</translation>
    </message>
    <message>
        <source>user</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>usuario de la agenda</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>contraseña de la agenda</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Cargar ahora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recargar al iniciar</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Cargar configuración</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recargar la configuración remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Última carga:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Grabación</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Ubicación de grabación:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>ubicación de grabación</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Modo de grabación:</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Canales de grabación:</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>como la estación</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>Recording Format:</source>
        <translation>Formato de grabación:</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 bits</translation>
    </message>
    <message>
        <source>24 bit</source>
        <translation>24 bits</translation>
    </message>
    <message>
        <source>Auto Record</source>
        <translation>Grabación automática</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Cargar las grabaciones automáticamente para reproducirlas</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproducir el archivo cargado en el flujo de retorno al responder automáticamente</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de fundido del editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineal</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logarítmico</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>Logarítmico en dB</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>Al salir del editor de audio, los cambios se:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Guardan</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelan</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Preguntar al cerrar</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidad</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>usuario SIP</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>contraseña SIP</translation>
    </message>
    <message>
        <source>SIP server</source>
        <translation>Servidor SIP</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>servidor SIP</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nombre visible</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nombre visible SIP</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades adicionales para llamadas entrantes</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>identidades adicionales para llamadas entrantes</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;usuario&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;contraseña&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Servidor SIP&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Tono de llamada</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 si está disponible</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Teclado de marcación</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Respuesta automática</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Mostrar el nombre visible de los usuarios</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Tiempo de espera de respuesta</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>puerto RTP</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Tiempo de espera de trama</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 segundo</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 segundos</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 segundos</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 segundos</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 segundos</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presencia</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Mensajes rápidos</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Mensaje rápido 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Mensaje rápido 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Mensaje rápido 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Mostrar estaciones</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP Servers</source>
        <translation>Servidores FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuevo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Quitar servidor</translation>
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
        <translation>directorio</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>directorio FTP</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>usuario FTP</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>contraseña FTP</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reportero</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código de país</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>código de país FTP</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organización</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organización FTP</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>URL de DIGA</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>usuario de DIGA</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>contraseña de DIGA</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autor</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>autor de DIGA</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>diga id</source>
        <translation>id de DIGA</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Historia</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino en la nube</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destino FTP</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>Activar las herramientas de red UPnP</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Para configurar y probar la redirección de puertos.&lt;br&gt;No todos los routers admiten UPnP de forma predeterminada; asegúrese de que &lt;b&gt;también&lt;/b&gt; esté activado en su router, al menos para este ordenador.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instancia</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nombre de la instancia</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar el nombre de la instancia como título de la ventana</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar el nombre de la instancia como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Selector de color de la etiqueta</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>gris</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>naranja</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>rosa piel</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>amarillo</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>rosa oscuro</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>rosa viejo</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rojo</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>azul claro</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>azul medio</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>azul oscuro</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>verde claro</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>verde medio</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>verde oscuro</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Ajustar a la cuadrícula al mover</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Número máximo de columnas</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Puerto Ember+</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Probar la accesibilidad</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Conectar al MX de este PC</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Conectar a un MX remoto en:</translation>
    </message>
    <message>
        <source>192.168.1.20 or mixer.local/mixer</source>
        <translation>192.168.1.20 o mixer.local/mixer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Elegir el archivo de destino de la copia de seguridad</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivo zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Elegir el archivo que se va a restaurar</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Entrada de audio directa</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>Flujo de SALIDA</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>Flujo de ENTRADA</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mezcla de los flujos de SALIDA y ENTRADA</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>Flujos de SALIDA y ENTRADA en canales separados</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>Flujos de SALIDA y ENTRADA en archivos separados</translation>
    </message>
    <message>
        <source>20 seconds</source>
        <translation>20 segundos</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minutos</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minutos</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minutos</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minutos</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>Goal!</source>
        <translation>¡Gol!</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Llámame</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Espera</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Llámanos</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Demasiado ocupado</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma del sistema (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Últimas 5 conexiones</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>Últimas 10 conexiones</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Última carga: </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Información de red de %1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>local IPv4: %1</source>
        <translation>IPv4 local: %1</translation>
    </message>
    <message>
        <source>local IPv6: %1</source>
        <translation>IPv6 local: %1</translation>
    </message>
    <message>
        <source>For Network Info, enable UPNP</source>
        <translation>Para ver la información de red, active UPnP</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>Compatible con UPnP: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Global IPv4: %1</source>
        <translation>IPv4 global: %1</translation>
    </message>
    <message>
        <source>Global IPv6: %1</source>
        <translation>IPv6 global: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Parte de red del router comunitario: %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Traza del router: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Error: póngase en contacto con su soporte. No se pudo cargar su configuración.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>No aplicado, se mantienen los valores anteriores: %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Elegir la ubicación base de los archivos de registro para todas las instancias</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Elegir dónde grabar</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Elegir directorio en la nube</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Reproductor de archivos de sonido</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Añadir carpeta, unidad o nube</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Quitar contenedor</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Lista de contenedores favoritos</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Contenedores</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Opciones de ordenación</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Ordenar lista ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Opciones de reproducción</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Modo de reproducción ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Lista de archivos de sonido</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Archivos de sonido</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>Añadir a la lista fijada</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>Archivos fijados</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Quitar de la lista fijada</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Lista de archivos fijados</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>Archivos fijados</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Activar/desactivar el silencio del micro: solo se oye el archivo</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Activar/desactivar el silencio del micro</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Silenciar micro</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Nivel de reproducción</translation>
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
        <translation>Detener</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditStop); }</source>
        <translation>QPushButton { image: url(:/EditStop); }</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditPlay); }</source>
        <translation>QPushButton { image: url(:/EditPlay); }</translation>
    </message>
    <message>
        <source>Sort List..</source>
        <translation>Ordenar lista..</translation>
    </message>
    <message>
        <source>by Size</source>
        <translation>por tamaño</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>por fecha</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Invertido</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Modo de reproducción..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Doble clic</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Reproducir - Detener</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Reproducir al pulsar</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Bucle - Detener</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Fijar:</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Fijar alias</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Fijar tecla rápida</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Nivel de reproducción
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (no disponible)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>yes</source>
        <translation type="unfinished">sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">no</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Ayuda del asistente</translation>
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
        <translation>Periodo de una vuelta completa</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>12 Minutes</source>
        <translation>12 minutos</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>12 Hours</source>
        <translation>12 horas</translation>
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
        <translation>Todo listo para conectar con otro TESK STUDIO o códec de audio sobre IP</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Este cliente RTP está listo para</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>conectar con:</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- El audio de &lt;b&gt;%1&lt;/b&gt; se enviará y el audio de retorno se oirá en &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>la estación &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;con la dirección &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;por el puerto &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>for speech AAC-HE</source>
        <translation>para voz AAC-HE</translation>
    </message>
    <message>
        <source>for music AAC-LC</source>
        <translation>para música AAC-LC</translation>
    </message>
    <message>
        <source>- The Codec is set to the most commonly used &lt;b&gt;%1&lt;/b&gt;, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- El códec es el más habitual, &lt;b&gt;%1&lt;/b&gt;; siempre puede elegir otro códec en los ajustes de la estación: pulse el nombre de la estación y luego Editar en la lista de estaciones</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Elección de la calidad de audio</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>¿Qué tipo de audio quiere enviar?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Música

Envía audio estéreo de alta calidad</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Voz

Envía audio mono de menor calidad</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Se conecta a otro TESK STUDIO o a códecs de audio sobre IP.&lt;br&gt;Necesitará la dirección de Internet y el número de puerto de esa estación.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Dirección de destino:</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Dirección IP global de Internet o URL de la estación con la que quiere conectar&lt;br&gt;por ejemplo </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Puerto de destino:</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Puerto de datos de Internet de esa estación al que se envía el audio&lt;br&gt;por ejemplo 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>La dirección de destino no es correcta</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>El puerto de destino no es correcto</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>La dirección de destino es demasiado larga, caben como mucho %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>¿Cómo se llama la estación?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nombre de la estación:</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Nombre sencillo con el que encontrará esa estación en la agenda</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>El nombre de la estación es demasiado largo, caben como mucho %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Comprobación de Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>El asistente puede ayudarle mejor si puede comunicarse con su router.&lt;br&gt;Esto se hace con UPnP, pero el permiso debe darse a mano:</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>Activar el uso de UPnP en Opciones</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Si decide no usar UPnP, &lt;br&gt;en algún momento tendrá que añadir usted mismo una regla de redirección de puertos en su router</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Todo listo para recibir conexiones</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Cualquier cliente RTP puede ahora</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>conectar con:</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Clic derecho para copiar</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Probar la accesibilidad</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Comprueba si TESK STUDIO es accesible desde fuera por este puerto de datos</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>esta estación &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;en la dirección:</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- El audio recibido se oirá en &lt;b&gt;%2&lt;/b&gt; y el audio de &lt;b&gt;%1&lt;/b&gt; se enviará</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; para TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>el más habitual, &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- El códec de audio del flujo de retorno es %1; siempre puede elegir otro códec en los ajustes de la estación: pulse el nombre de la estación y luego Editar en la lista de estaciones</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- Tiene que averiguar su dirección IP global para darla a sus clientes: </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;y redirigir el puerto en su router: </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Cómo hacerlo</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> en %1(a) y %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- Puede copiar la dirección de la estación de arriba para dársela a sus clientes</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>Elegir el códec de audio del flujo de retorno</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>¿Qué clientes se conectarán a este servidor?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Todos los productos TESK

capaces de códecs de alta calidad</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

o TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>Las versiones Lite solo pueden recibir un códec de baja calidad</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Reducir los cortes</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>¿Cómo se conectan la mayoría de los clientes a este servidor?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Por línea fija o Internet móvil rápido 5G</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Por Internet móvil (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>En Internet móvil los datos de audio no llegan a una velocidad uniforme.&lt;br&gt;TESK STUDIO puede compensarlo aumentando el búfer de jitter.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>¿Cómo se llama la estación?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nombre de la estación:</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Nombre sencillo con el que encontrará esta configuración en la agenda</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Ayuda del asistente</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>El nombre de la estación es demasiado largo, caben como mucho %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Atiende las conexiones entrantes de todos los productos TESK móviles</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Puerto de recepción:</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Puerto de datos de Internet en el que se recibe el flujo de audio, por ejemplo 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; vigilará este puerto por si llegan conexiones</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Recibir vídeo:</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Activar para recibir también el flujo de vídeo en un segundo puerto fijo (puerto de audio +2)</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Ayuda del asistente</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>El puerto de recepción no es correcto</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Redirección de puertos</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>No se puede llegar al puerto %1 desde Internet.&lt;br&gt;¿Pedir al router que redirija el puerto UDP %1 a este ordenador mientras TESK STUDIO esté en marcha?</translation>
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
        <translation>Menú de ajustes</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleccionar una estación...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Estación</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Información del flujo</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Sin entrada</translation>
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
        <translation>Teclado de marcación</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Micrófono activo y transmitiendo</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Warning Info</source>
        <translation>Avisos</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Grabar en... púlseme</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproducir desde... púlseme</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Esto detendrá el flujo en directo.

¿Desconectar?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Error del micrófono</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>Esto cerrará la aplicación.

¿Continuar?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Pero ese usuario no está conectado.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Pero ese usuario canceló la llamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Pero ese usuario está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Pero ese usuario rechazó el formato solicitado.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Pero parece que ese usuario no existe.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Conexión cerrada</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelan</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Llamada entrante de: </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nombre de usuario o contraseña incorrectos.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Llamando a: </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Se intentó llamar a </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Llamada rechazada por el servidor SIP.
¿Quizá no está registrado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Se recibió una respuesta mal formada.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP caído.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Respondiendo la llamada</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tiempo agotado.
Ya no hay flujo de entrada.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>Envío UDP configurado</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>Recibiendo UDP</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Grabación ACTIVADA</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Grabación DESACTIVADA</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Reproducción ACTIVADA</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Reproducción DESACTIVADA</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconocido,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>No se puede registrar.
¿Quizá el usuario o la contraseña son incorrectos?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Conectado con</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>No se puede cargar la lista de reproducción</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>El archivo no existe.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>¿Quizá no existe un archivo al que se hace referencia?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>No se puede cargar el archivo</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Solo se admiten archivos de 16, 24 o 32 bits.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir archivo para reproducir</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos los archivos admitidos (*.wav *.bwf *.lpl);;Archivos de audio (*.wav *.bwf);;Lista de reproducción (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Construya un nombre para sus nuevas grabaciones:</translation>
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
        <translation>nombre de archivo</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>códec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>tasa de bits</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>archivo BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reportero</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descripción</translation>
    </message>
    <message>
        <source>country</source>
        <translation>país</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organización</translation>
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
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Subiendo: </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>La lista de reproducción no tiene elementos que enviar</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>FTP sin cifrar: la contraseña y el archivo viajan sin cifrar</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Nombre de archivo no válido</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Frecuencia de muestreo no válida</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>No se puede crear el archivo que se va a transferir</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Creando el archivo: </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>No se puede escribir el archivo que se va a transferir</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>El archivo que se va a transferir está incompleto</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>No se puede descifrar la entrada del servidor; vuelva a introducirla en los ajustes</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>no existe el archivo</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>No se puede iniciar la subida</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
</context>
<context>
    <name>WizardAudioIOPage</name>
    <message>
        <source>Select the Audio Input and Audio Output to use..</source>
        <translation>Elija la entrada y la salida de audio..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>La entrada de audio es:</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>La salida de audio es:</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Seleccionar E/S de audio...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>Puede ajustar o probar el audio en el diálogo &lt;i&gt;%1&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Product Logo</source>
        <translation>Logotipo del producto</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Actualizar ahora...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logotipo de Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Todos los derechos reservados.</translation>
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
        <translation type="unfinished">nombre</translation>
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
        <translation type="unfinished">usuario</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Predeterminado</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">contraseña</translation>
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
        <translation type="unfinished">descripción</translation>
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
        <translation type="unfinished">tasa de bits</translation>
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
        <translation type="unfinished">Aceptar</translation>
    </message>
    <message>
        <source>Port Reachability Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Cancelar</translation>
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
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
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
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Contestar la llamada</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Seleccionar E/S de audio</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Tipo de controlador de audio</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latencia / tamaño del búfer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latencia WASAPI</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS de entrada = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS de salida = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>Dispositivo ASIO</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>Panel de control
ASIO</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lista de entradas de audio</translation>
    </message>
    <message>
        <source>Input device</source>
        <translation>Dispositivo de entrada</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>5.1 Surround</source>
        <translation>Envolvente 5.1</translation>
    </message>
    <message>
        <source>7.1 Surround</source>
        <translation>Envolvente 7.1</translation>
    </message>
    <message>
        <source>Replace input audio with a test-tone</source>
        <translation>Sustituir el audio de entrada por un tono de prueba</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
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
        <translation>Canal de entrada para flujo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Izquierda+Derecha</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>lista de salidas de audio</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Dispositivo de salida</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Dispositivo de salida</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de salida:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Ajustes de Oxel</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Abrir la aplicación de control de Oxel</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Control de Oxel</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>Ajustes de ZUNO</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Abrir la aplicación de control de Zuno-D</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>Control de ZUNO-D</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Probar micrófono a auriculares</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>NDI</source>
        <translation>NDI</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>La entrada de audio seleccionada no está presente: </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
La salida de audio seleccionada no está presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Inicio automático</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Final automático</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Contador de archivos</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Marca de fecha y hora</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Usar el nombre del proyecto</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Usar el nombre de la estación</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Usar el identificador de llamada</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>Identificador de llamada</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Seleccionar una estación</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nueva</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Nueva ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>borrar</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Borrar ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>search</source>
        <translation>buscar</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>limpiar</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>lista de estaciones</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Quitar estación</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Quitar agenda</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Añadir estación</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Añadir agenda desde archivo</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Añadir agenda desde URL</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recargar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Últimas usadas</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Códec no compatible</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Se quitará «%1».
¿Está seguro?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Borrar estación</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Borrar agenda</translation>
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
        <translation type="unfinished">Conectar</translation>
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
        <translation>Mensaje SIP</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>id del remitente</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>nombre del remitente</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Mensaje recibido</translation>
    </message>
    <message>
        <source>history</source>
        <translation>historial</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Responder:</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>texto que se va a enviar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Espera</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>mensaje 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Llámanos</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>mensaje 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Demasiado ocupado</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>mensaje 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Para</translation>
    </message>
    <message>
        <source>The address is too long. The message was not sent.</source>
        <translation>La dirección es demasiado larga. El mensaje no se ha enviado.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>El texto es demasiado largo. El mensaje no se ha enviado.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>No hay conexión. El mensaje no se ha enviado.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>No se pudo enviar el mensaje.</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>historial de versiones</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>Falló la búsqueda de una versión nueva:
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 es la versión más reciente.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Hay una versión más reciente de %1: %2
%3
Historial de versiones desde su versión %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Hay una versión más reciente de %1: %2
Historial de versiones desde su versión %3:</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>La dirección de descarga no es una dirección web segura y no se abre:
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
        <translation type="unfinished">No se puede iniciar la subida</translation>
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
