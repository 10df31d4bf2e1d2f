<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Secretária eletrônica</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Restaurar padrão</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Mensagens de saudação</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>Importar mensagem WAV</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Lista de arquivos de saudação</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>Arquivos de saudação</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Mensagens recebidas</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Excluir mensagem</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Lista de arquivos de mensagens</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Duração máxima da mensagem:</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Duração máxima da mensagem</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>em segundos</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Gravar
saudação</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Gravar saudação</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Nível de reprodução</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Reproduzir mensagem</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Ligar a secretária eletrônica</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Mensagem inicial</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Bipe</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Mensagem final</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Nível de reprodução
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>Escolha um arquivo WAV PCM para substituir %1</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>WAV PCM (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Restaurar as mensagens padrão</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Isto restaura as mensagens padrão.

Tem certeza?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>Excluir a mensagem %1?</translation>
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
        <translation type="unfinished">desconhecido</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:red;&quot;&gt;yes&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">não</translation>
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
        <translation type="unfinished">Cancelar</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Assistente de conexão</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Ajuda do assistente de conexão</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Página final.&lt;br&gt;Você pode alterar qualquer configuração com o botão Voltar.&lt;br&gt;Ao clicar em Concluir, a nova estação é criada, adicionada à agenda e conectada automaticamente para teste.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Esta ajuda provavelmente não vai ajudar muito.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>A agenda local está cheia: a nova estação não foi adicionada e nada foi conectado.&lt;br&gt;Remova uma estação da agenda local e clique em Concluir novamente.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>Não foi possível adicionar a nova estação à agenda local, nada foi conectado.</translation>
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
        <translation type="unfinished">Limpar</translation>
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
        <translation type="unfinished">excluir</translation>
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
        <translation>lista de arquivos</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Ajustar o nível em dB</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Nível&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>menos zoom</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>mais zoom</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>definir início</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>saltar para trás</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>saltar para a frente</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>definir fim</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>retroceder</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>parar</translation>
    </message>
    <message>
        <source>play</source>
        <translation>reproduzir</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avanço rápido</translation>
    </message>
    <message>
        <source>next</source>
        <translation>próximo</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>Arquivo ...</translation>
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
        <translation>Salvar como..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Criar lista de reprodução</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Excluir arquivo</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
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
        <translation>Inserir</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Reverter</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>para o arquivo original</translation>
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
        <translation>Desfazer (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Refazer (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Fechando o editor</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>Salvar as alterações ao fechar o editor?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>Descartar todas as alterações e voltar ao arquivo original?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Ação necessária</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>Você ainda não aplicou a alteração de nível</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>Não foi possível salvar as alterações em %1</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Salvar a área selecionada em um novo arquivo WAV sem compressão.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>Salvar toda a lista de reprodução em um novo arquivo WAV sem compressão.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono e estéreo misturados</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>A lista de reprodução contém arquivos mono e estéreo. Deseja renderizar para um arquivo mono ou estéreo?</translation>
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
        <translation>O arquivo existe</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Usar </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> em vez disso?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Salvar o arquivo editado em um novo arquivo.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>O arquivo existe, substituir?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Erro de arquivo</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>Não é possível salvar o arquivo</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Novo nome</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Renomear o item da lista de reprodução</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Renomear o arquivo</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Referência de arquivo</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Outro arquivo faz referência a este arquivo.
Excluir os dois arquivos?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 outros arquivos fazem referência a este arquivo.
Excluir todos os arquivos?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>Excluir %1?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Importar arquivo</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos os arquivos suportados (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Arquivos de áudio (*.wav *.mp2 *.mp3 *.mus *.bwf);;Lista de reprodução (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>Não é possível ler o arquivo %1</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>O editor não consegue manter o formato de %1 (%2 bits): ele não é alterado</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>Não foi possível manter a descrição Broadcast Wave em</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>A edição foi abandonada: não foi possível fazer uma cópia para desfazer. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>A edição foi abandonada: %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Ajustar o nível
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Criar uma nova lista de reprodução começando por </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Importação de arquivo de áudio</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>O que você deseja fazer?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>Importar para as gravações</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Importar para FT</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Substituir o texto nas notas</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Carregar a página no controle web</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Importação de arquivo</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>O formato do arquivo não é suportado</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Falha na importação</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>Não foi possível importar %1 para as gravações.</translation>
    </message>
</context>
<context>
    <name>Info</name>
    <message>
        <source>Info</source>
        <translation>Informações</translation>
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
        <translation>Entrada de áudio</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Taxa de amostragem de saída</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Codec de saída</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Codec de entrada</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Taxa de amostragem de entrada</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Saída de áudio</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Tempo de conexão</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Última conexão com</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>FPS estimados</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Pacotes perdidos</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Erros de sequência</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Erros de esvaziamento do buffer</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Estado do buffer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter máximo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Tempo real</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>a cada 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>a cada 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>a cada 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Registro desligado</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Registro ligado</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Registrar só problemas</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Abrir arquivo de registro</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Gráfico de eventos da conexão</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Escolher fonte</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analisador de registros</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>Uso da CPU</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Introdução</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Este assistente ajuda você a configurar uma conexão com o &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;Ele cobre o uso mais comum; para configurações mais avançadas, clique em &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>Que tipo de estação você quer configurar?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>Servidor de recepção RTP:

Aceita as conexões de entrada de todos os produtos TESK</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>Cliente de streaming RTP:

Conecta-se a outro TESK STUDIO ou a um codec de áudio sobre IP</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP é uma conexão de áudio ponto a ponto em que um cliente sempre se conecta a um servidor; assim, só o endereço de Internet do servidor&lt;br&gt; precisa ser fixo e conhecido. Servidores ficam geralmente em estúdio, e clientes são geralmente aplicativos em celulares.</translation>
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
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Reproduzir/Pausar</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Reproduzir/Parar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Aumentar volume do microfone</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Diminuir volume do microfone</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Aumentar volume do fone</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Diminuir volume do fone</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Aumentar volume da reprodução</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Diminuir volume da reprodução</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfone mudo</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Pré-escuta do microfone</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Fone mudo</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Lista de gravações</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Barra de espaço</translation>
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
        <translation>Inserir</translation>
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
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Cima</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Baixo</translation>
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
        <translation>Diminuir volume</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Aumentar volume</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Mídia reproduzir</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Mídia parar</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Mídia anterior</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Mídia próximo</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Mídia gravar</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Mídia pausar</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Pressione uma tecla. Pode combinar com Ctrl ou Alt.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Analisador de registros</translation>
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
        <translation>arquivo de registro</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>escolha do arquivo de registro</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Registro de chamadas</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>Respostas SIP</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Pacotes perdidos</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Erros de sequência</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Erros de esvaziamento do buffer</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>Estado do buffer</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Jitter máximo</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>calendário</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Escolher o dia</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Escolher o evento</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>mais zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Mais zoom</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>tempo exibido</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>próximo</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>menos zoom</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Menos zoom</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>Não há dados no registro de chamadas&lt;br&gt;&lt;br&gt;&lt;b&gt;Para ter dados do registro de chamadas, ligue o registro na janela Opções</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>Não há dados ZUD&lt;br&gt;&lt;br&gt;&lt;b&gt;Para ter dados dos gráficos de eventos da conexão, ligue o registro do gráfico desejado na janela Informações</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>Respostas SIP</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Escolha a pasta dos arquivos de registro a analisar</translation>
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
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Adicionar agenda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Abrir arquivo para reproduzir...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Escolher arquivo de gravação...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Selecionar uma estação...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>De um arquivo</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>De uma URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Selecionar E/S de áudio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Adicionar estação...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor de áudio</translation>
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
        <translation>Exibir maximizado</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Selecionar saída de vídeo...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Mostrar prévia do vídeo</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Criar arquivo de instância</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Salvar as configurações como arquivo de início da instância</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Assistente de conexão</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Iniciar um assistente que ajuda a configurar uma conexão</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Secretária eletrônica</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Reprodutor de arquivos de som</translation>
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
        <translation>Travar janela</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analisador de registros</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Analisar arquivos de registro de chamadas</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Mixer de produção</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Mostrar olho de qualidade</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>Mostrar mensagem SIP</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Adicionada à lista de estações:
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Tradução para %1 não encontrada</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Conexão automática</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>Aguardando uma conexão de rede</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Adicionar agenda de um arquivo</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carregar agenda</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Agenda carregada com sucesso</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>Não é possível criar uma gravação neste local:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Escolha outro local de gravação nas Opções</translation>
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
        <translation>Opções</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Estilo clássico</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Estilo cinza</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Estilo dourado</translation>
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
        <translation>Tema escuro</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Diferenciar sem cor</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Relógio grande</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrada de áudio</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Travar o fader do microfone</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader do microfone como controle de nível</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Microfone mudo em vez de pré-escuta</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>Integração ZUNO-D</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Detecção de silêncio abaixo de:</translation>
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
        <translation>Conexão</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Proteção dos botões</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Mostrar informações avançadas do streaming (jitter ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>Mostrar o uso da CPU na janela Informações</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Aviso de novo convidado</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Alerta de conexão perdida:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>com 1 segundo de perda</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>com 2 segundos</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>com 3 segundos</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>com 4 segundos</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>com 5 segundos</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface de rede</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Informações da interface de rede</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Conectar automaticamente ao iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Encaminhar chamadas automaticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número ligado</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>número ligado</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número desligado</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>número desligado</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Nível de registro:</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>nível de registro</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DESLIGADO</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>CHAMADAS</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>EVENTOS</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALHADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Manter arquivo de registro:</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>manter arquivos de registro</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sessão</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por dia</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>por 2 dias</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mês</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por ano</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Local base dos arquivos de registro:</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>escolher o local base dos arquivos de registro</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Mostrar arquivos</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Mostrar arquivos de registro</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>local base dos arquivos de registro</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configuração</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Dados do usuário:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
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
        <translation>Procurar atualizações automaticamente</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Agenda padrão:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>URL da agenda</translation>
    </message>
    <message>
        <source>user</source>
        <translation>usuário</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>usuário da agenda</translation>
    </message>
    <message>
        <source>password</source>
        <translation>senha</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>senha da agenda</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carregar agora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recarregar ao iniciar</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Carregar configuração</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recarregar a configuração remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Último carregamento:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Gravação</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Local de gravação:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Escolher...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>local de gravação</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Modo de gravação:</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Canais de gravação:</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>como a estação</translation>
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
        <translation>Formato de gravação:</translation>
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
        <translation>Gravação automática</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carregar gravações automaticamente para reprodução</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproduzir o arquivo carregado no fluxo de retorno ao atender automaticamente</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de fade do editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logarítmico</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>Logarítmico em dB</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>Ao sair do editor de áudio, as alterações serão automaticamente:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Salvas</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Canceladas</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Perguntar ao fechar</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidade</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>usuário SIP</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>senha SIP</translation>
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
        <translation>nome de exibição</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nome de exibição SIP</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades extras para chamadas recebidas</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>identidades extras para chamadas recebidas</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nova</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;usuário&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;senha&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Servidor SIP&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Toque de chamada</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 quando disponível</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Teclado de discagem</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Atender automaticamente</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Mostrar o nome de exibição dos usuários</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Tempo limite para atender</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta RTP</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Tempo limite de quadro</translation>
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
        <translation>Presença</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensagens</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Mensagens rápidas</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Mensagem rápida 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Mensagem rápida 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Mensagem rápida 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Mostrar estações</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envio</translation>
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
        <translation>Novo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Remover servidor</translation>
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
        <translation>diretório</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>diretório FTP</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>usuário FTP</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>senha FTP</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>repórter</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código do país</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>código do país FTP</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organização</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organização FTP</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>URL do DIGA</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>usuário do DIGA</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>senha do DIGA</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autor</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>autor do DIGA</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>diga id</source>
        <translation>id do DIGA</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Matéria</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino na nuvem</translation>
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
        <translation>Rede</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>Ativar as ferramentas de rede UPnP</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Para configurar e testar o redirecionamento de portas.&lt;br&gt;Nem todos os roteadores suportam UPnP por padrão; verifique se ele &lt;b&gt;também&lt;/b&gt; está ativado no seu roteador, pelo menos para este computador.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instância</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome da instância</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar o nome da instância como título da janela</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar o nome da instância como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Seletor de cor da etiqueta</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>cinza</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>laranja</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>rosa pele</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>amarelo</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>rosa escuro</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>rosa antigo</translation>
    </message>
    <message>
        <source>red</source>
        <translation>vermelho</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>azul claro</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>azul médio</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>azul escuro</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>verde claro</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>verde médio</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>verde escuro</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Alinhar à grade ao mover</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Número máximo de colunas</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Porta Ember+</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Testar acessibilidade</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Conectar ao MX deste PC</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Conectar a um MX remoto em:</translation>
    </message>
    <message>
        <source>192.168.1.20 or mixer.local/mixer</source>
        <translation>192.168.1.20 ou mixer.local/mixer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Escolha o arquivo de destino do backup</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Arquivo zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Escolha o arquivo a restaurar</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Entrada de áudio direta</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>Fluxo de SAÍDA</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>Fluxo de ENTRADA</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mistura dos fluxos de SAÍDA e ENTRADA</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>Fluxos de SAÍDA e ENTRADA em canais separados</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>Fluxos de SAÍDA e ENTRADA em arquivos separados</translation>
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
        <translation>Gol!</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Me ligue</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Aguarde</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Ligue para nós</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Ocupado demais</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma do sistema (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Últimas 5 conexões</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>Últimas 10 conexões</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Último carregamento: </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Informações de rede de %1&lt;/b&gt;</translation>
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
        <translation>Para informações de rede, ative o UPnP</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>Compatível com UPnP: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sim</translation>
    </message>
    <message>
        <source>no</source>
        <translation>não</translation>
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
        <translation>desconhecido</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Parte de rede do roteador comunitário: %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Rastreamento do roteador: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Carregando...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Erro: entre em contato com o seu suporte. Não foi possível carregar a sua configuração.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>Não aplicado, os valores anteriores foram mantidos: %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Escolha o local base dos arquivos de registro para todas as instâncias</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Escolha onde gravar</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Escolha o diretório na nuvem</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Reprodutor de arquivos de som</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Adicionar pasta, unidade ou nuvem</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Remover contêiner</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Lista de contêineres favoritos</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Contêineres</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Opções de ordenação</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Ordenar lista ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Opções de reprodução</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Modo de reprodução ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Lista de arquivos de som</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Arquivos de som</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>Adicionar à lista fixada</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>Arquivos fixados</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Remover da lista fixada</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Lista de arquivos fixados</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>Arquivos fixados</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Ligar/desligar o mudo do microfone: só o arquivo é ouvido</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Ligar/desligar o mudo do microfone</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Microfone mudo</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Nível de reprodução</translation>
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
        <translation>Parar</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditStop); }</source>
        <translation>QPushButton { image: url(:/EditStop); }</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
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
        <translation>por tamanho</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>por data</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Invertido</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Modo de reprodução..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Clique duplo</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Reproduzir - Parar</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Reproduzir ao clicar</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Repetir - Parar</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Definir:</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Definir apelido</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Definir tecla de atalho</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Nível de reprodução
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (indisponível)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>yes</source>
        <translation type="unfinished">sim</translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">não</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Ajuda do assistente</translation>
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
        <translation>Período de uma volta completa</translation>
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
        <translation>Tudo pronto para conectar a outro TESK STUDIO ou codec de áudio sobre IP</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Este cliente RTP está pronto para</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>conectar a:</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- O áudio de &lt;b&gt;%1&lt;/b&gt; será enviado e o áudio de retorno será ouvido em &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>a estação &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;com o endereço &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;pela porta &lt;b&gt;%3&lt;/b&gt;</translation>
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
        <translation>- O codec é o mais usado, &lt;b&gt;%1&lt;/b&gt;; você sempre pode escolher outro codec nas configurações da estação: clique no nome da estação e depois em Editar na lista de estações</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Escolha da qualidade de áudio</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>Que tipo de áudio você quer enviar?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Música

Envia áudio estéreo de alta qualidade</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Voz

Envia áudio mono de qualidade menor</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Conecta-se a outro TESK STUDIO ou a codecs de áudio sobre IP.&lt;br&gt;Você precisa do endereço de Internet e do número da porta dessa estação.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Endereço de destino:</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Endereço IP global de Internet ou URL da estação a que você quer se conectar&lt;br&gt;por exemplo </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Porta de destino:</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Porta de dados de Internet dessa estação para onde o áudio é enviado&lt;br&gt;por exemplo 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>O endereço de destino não está correto</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>A porta de destino não está correta</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>O endereço de destino é longo demais, cabem no máximo %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Qual é o nome da estação?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nome da estação:</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Nome simples com que você encontra essa estação na agenda</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>O nome da estação é longo demais, cabem no máximo %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Verificação de Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>O assistente ajuda melhor se puder se comunicar com o seu roteador.&lt;br&gt;Isso é feito com UPnP, mas a permissão precisa ser dada manualmente:</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>Ativar o uso de UPnP nas Opções</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Se você não usar UPnP, &lt;br&gt;em algum momento precisará adicionar você mesmo uma regra de redirecionamento de porta no roteador</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Tudo pronto para receber conexões</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Qualquer cliente RTP pode agora</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>conectar a:</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Clique com o botão direito para copiar</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Testar acessibilidade</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Verifica se o TESK STUDIO pode ser alcançado de fora por esta porta de dados</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>esta estação &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;no endereço:</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- O áudio recebido será ouvido em &lt;b&gt;%2&lt;/b&gt; e o áudio de &lt;b&gt;%1&lt;/b&gt; será enviado</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; para TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>o mais usado, &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- O codec de áudio do fluxo de retorno é %1; você sempre pode escolher outro codec nas configurações da estação: clique no nome da estação e depois em Editar na lista de estações</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- Você precisa descobrir o seu endereço IP global para passá-lo aos seus clientes: </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;e redirecionar a porta no seu roteador: </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Como fazer</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> em %1(a) e %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- Você pode copiar o endereço da estação acima para passá-lo aos seus clientes</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>Definir o codec de áudio do fluxo de retorno</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>Quais clientes vão se conectar a este servidor?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Todos os produtos TESK

capazes de codecs de alta qualidade</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

ou TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>As versões Lite só podem receber um codec de baixa qualidade</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Reduzir as falhas</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>Como a maioria dos clientes se conecta a este servidor?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Por linha cabeada ou Internet móvel rápida 5G</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Por Internet móvel (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>Na Internet móvel os dados de áudio não chegam a uma velocidade constante.&lt;br&gt;O TESK STUDIO pode compensar isso aumentando o buffer de jitter.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Qual é o nome da estação?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nome da estação:</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Nome simples com que você encontra esta configuração na agenda</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Ajuda do assistente</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>O nome da estação é longo demais, cabem no máximo %1 bytes</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Aceita as conexões de entrada de todos os produtos TESK móveis</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Porta de recepção:</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Porta de dados de Internet em que o fluxo de áudio é recebido, por exemplo 5020&lt;br&gt;O &lt;i&gt;TESK STUDIO&lt;/i&gt; vai monitorar esta porta à espera de conexões</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Receber vídeo:</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Ative para receber também o fluxo de vídeo numa segunda porta fixa (porta de áudio +2)</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Ajuda do assistente</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>A porta de recepção não está correta</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Redirecionamento de porta</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>A porta %1 não pode ser alcançada pela Internet.&lt;br&gt;Pedir ao roteador que redirecione a porta UDP %1 para este computador enquanto o TESK STUDIO estiver rodando?</translation>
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
        <translation>Menu de configurações</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Selecionar uma estação...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Estação</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Informações do fluxo</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Sem entrada</translation>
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
        <translation>Teclado de discagem</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfone ligado e transmitindo</translation>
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
        <translation>Escolher arquivo de gravação...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Gravar em... clique aqui</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir arquivo para reproduzir...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproduzir de... clique aqui</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Proteção dos botões</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Isto vai parar o fluxo ao vivo.

Desconectar?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erro do microfone</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erro de conexão</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>Isto vai encerrar o aplicativo.

Continuar?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mas esse usuário não está on-line.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mas esse usuário cancelou a chamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mas esse usuário está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mas esse usuário recusou o formato pedido.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mas esse usuário parece não existir.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Conexão encerrada</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Canceladas</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Chamada recebida de: </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome de usuário ou senha incorretos.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sem resposta</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Chamando: </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentativa de chamar </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chamada recusada pelo servidor SIP.
Talvez você não esteja registrado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Resposta malformada recebida.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP fora do ar.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Atendendo a chamada</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tempo esgotado.
Não há mais fluxo de entrada.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>Envio UDP configurado</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>Recebendo UDP</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensagem</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Gravação LIGADA</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Gravação DESLIGADA</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Reprodução LIGADA</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Reprodução DESLIGADA</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconhecido,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>Não é possível registrar.
Talvez o usuário ou a senha estejam errados?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Conectado a</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>Não é possível carregar a lista de reprodução</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>O arquivo não existe.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Talvez um arquivo referenciado não exista?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Não é possível carregar o arquivo</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Só são permitidos arquivos de 16, 24 ou 32 bits.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir arquivo para reproduzir</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos os arquivos suportados (*.wav *.bwf *.lpl);;Arquivos de áudio (*.wav *.bwf);;Lista de reprodução (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Nome do projeto</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Monte um nome para as suas novas gravações:</translation>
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
        <translation>nome do arquivo</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>taxa de bits</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>arquivo BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>repórter</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrição</translation>
    </message>
    <message>
        <source>country</source>
        <translation>país</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organização</translation>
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
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Enviando: </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>A lista de reprodução não tem itens para enviar</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>FTP simples: a senha e o arquivo trafegam sem criptografia</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Nome de arquivo inválido</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Taxa de amostragem inválida</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Não é possível criar o arquivo a transferir</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Criando o arquivo: </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>Não é possível gravar o arquivo a transferir</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>O arquivo a transferir está incompleto</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>Não é possível decifrar a entrada do servidor; digite-a novamente nas configurações</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Parado</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>arquivo inexistente</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>Não é possível iniciar o envio</translation>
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
        <translation>Selecione a entrada e a saída de áudio..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>A entrada de áudio é:</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>A saída de áudio é:</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Selecionar E/S de áudio...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>Você pode definir ou testar o áudio na janela &lt;i&gt;%1&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Product Logo</source>
        <translation>Logotipo do produto</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Atualizar agora...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logotipo da Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Todos os direitos reservados.</translation>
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
        <translation type="unfinished">usuário</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Padrão</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">senha</translation>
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
        <translation type="unfinished">descrição</translation>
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
        <translation type="unfinished">taxa de bits</translation>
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
        <translation>Chamar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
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
        <translation>Recusar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Atender a chamada</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Selecionar E/S de áudio</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Tipo de driver de áudio</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latência / tamanho do buffer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latência WASAPI</translation>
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
        <translation>FS de saída = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>Dispositivo ASIO</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>Painel de controle
ASIO</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lista de entradas de áudio</translation>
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
        <translation>Surround 5.1</translation>
    </message>
    <message>
        <source>7.1 Surround</source>
        <translation>Surround 7.1</translation>
    </message>
    <message>
        <source>Replace input audio with a test-tone</source>
        <translation>Substituir o áudio de entrada por um tom de teste</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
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
        <translation>Canal de entrada para o fluxo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Esquerda+Direita</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>lista de saídas de áudio</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Dispositivo de saída</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Dispositivo de saída</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de saída:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Configurações do Oxel</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Abrir o aplicativo de controle Oxel</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Controle Oxel</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>Configurações do ZUNO</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Abrir o aplicativo de controle Zuno-D</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>Controle ZUNO-D</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Testar microfone no fone</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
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
        <translation>A entrada de áudio selecionada não está presente: </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
A saída de áudio selecionada não está presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Nome do projeto</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Início automático</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fim automático</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Contador de arquivos</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Carimbo de data e hora</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Usar o nome do projeto</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Usar o nome da estação</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Usar o ID de quem chama</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>ID de quem chama</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Selecionar uma estação</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nova</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Nova ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>excluir</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Excluir ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>search</source>
        <translation>pesquisar</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>limpar</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>lista de estações</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Remover estação</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Remover agenda</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Adicionar estação</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Adicionar agenda de arquivo</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Adicionar agenda de URL</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recarregar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Usadas por último</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Codec não suportado</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Removendo “%1”,
tem certeza?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Excluir estação</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Excluir agenda</translation>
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
        <translation>Mensagem SIP</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>id do remetente</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>nome do remetente</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Mensagem recebida</translation>
    </message>
    <message>
        <source>history</source>
        <translation>histórico</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Responder:</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>texto a enviar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Aguarde</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>mensagem 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Ligue para nós</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>mensagem 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Ocupado demais</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>mensagem 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Chamar</translation>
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
        <translation>O endereço é longo demais. A mensagem não foi enviada.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>O texto é longo demais. A mensagem não foi enviada.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>Não há conexão. A mensagem não foi enviada.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>Não foi possível enviar a mensagem.</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>histórico de versões</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Pular esta versão</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>A busca por uma nova versão falhou:
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 é a versão mais recente.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Há uma versão mais recente de %1 disponível: %2
%3
Histórico de versões desde a sua versão %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Há uma versão mais recente de %1 disponível: %2
Histórico de versões desde a sua versão %3:</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>O endereço de download não é um endereço web seguro e não será aberto:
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
        <translation type="unfinished">Não é possível iniciar o envio</translation>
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
