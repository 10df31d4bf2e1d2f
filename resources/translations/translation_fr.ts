<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Answer</name>
    <message>
        <source>Answering Machine</source>
        <translation>Répondeur</translation>
    </message>
    <message>
        <source>Revert to Default</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Greetings Messages</source>
        <translation>Messages d’accueil</translation>
    </message>
    <message>
        <source>Import Wav Message</source>
        <translation>Importer un message WAV</translation>
    </message>
    <message>
        <source>Greetings File list</source>
        <translation>Liste des fichiers d’accueil</translation>
    </message>
    <message>
        <source>Greetings Files</source>
        <translation>Fichiers d’accueil</translation>
    </message>
    <message>
        <source>Incoming Messages</source>
        <translation>Messages reçus</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Supprimer le message</translation>
    </message>
    <message>
        <source>Message File list</source>
        <translation>Liste des fichiers de messages</translation>
    </message>
    <message>
        <source>Maximum Message Time:</source>
        <translation>Durée maximale du message :</translation>
    </message>
    <message>
        <source>Maximum Message Time</source>
        <translation>Durée maximale du message</translation>
    </message>
    <message>
        <source>in seconds</source>
        <translation>en secondes</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Record
Greeting</source>
        <translation>Enregistrer
l’accueil</translation>
    </message>
    <message>
        <source>Record Greeting</source>
        <translation>Enregistrer l’accueil</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Niveau de lecture</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Play Message</source>
        <translation>Lire le message</translation>
    </message>
    <message>
        <source>Switch Answering Machine On</source>
        <translation>Activer le répondeur</translation>
    </message>
    <message>
        <source>1-Start message</source>
        <translation>1-Message d’accueil</translation>
    </message>
    <message>
        <source>2-Beep</source>
        <translation>2-Bip</translation>
    </message>
    <message>
        <source>3-End message</source>
        <translation>3-Message de fin</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Niveau de lecture
%1 dB</translation>
    </message>
    <message>
        <source>Choose PCM WAV File for replacing %1</source>
        <translation>Choisir un fichier WAV PCM pour remplacer %1</translation>
    </message>
    <message>
        <source>pcm wav (*.wav)</source>
        <translation>WAV PCM (*.wav)</translation>
    </message>
    <message>
        <source>Revert To Default Messages</source>
        <translation>Rétablir les messages par défaut</translation>
    </message>
    <message>
        <source>This reverts to the Standard Messages

Are you sure ?</source>
        <translation>Les messages standard vont être rétablis.

Êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Delete the message %1 ?</source>
        <translation>Supprimer le message %1 ?</translation>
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
        <translation type="unfinished">inconnu</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:red;&quot;&gt;yes&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">non</translation>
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
        <translation type="unfinished">Annuler</translation>
    </message>
</context>
<context>
    <name>ConnectionWizard</name>
    <message>
        <source>Connection Wizard</source>
        <translation>Assistant de connexion</translation>
    </message>
    <message>
        <source>Connection Wizard Help</source>
        <translation>Aide de l’assistant de connexion</translation>
    </message>
    <message>
        <source>Conclusion page.&lt;br&gt;You can change any settings by selecting the back button.&lt;br&gt;On pressing finish the new Station is created, added to the phone book and automatically connected for testing.&lt;br&gt;</source>
        <translation>Page de conclusion.&lt;br&gt;Vous pouvez modifier n’importe quel réglage avec le bouton Précédent.&lt;br&gt;En appuyant sur Terminer, la nouvelle station est créée, ajoutée à l’annuaire et connectée automatiquement pour un test.&lt;br&gt;</translation>
    </message>
    <message>
        <source>This help is likely not to be of any help.</source>
        <translation>Cette aide ne vous aidera probablement pas.</translation>
    </message>
    <message>
        <source>The local phone book is full, the new Station was not added and nothing is connected.&lt;br&gt;Remove a Station from the local phone book and press Finish again.</source>
        <translation>L’annuaire local est plein : la nouvelle station n’a pas été ajoutée et rien n’est connecté.&lt;br&gt;Supprimez une station de l’annuaire local et appuyez de nouveau sur Terminer.</translation>
    </message>
    <message>
        <source>The new Station could not be added to the local phone book, nothing is connected.</source>
        <translation>La nouvelle station n’a pas pu être ajoutée à l’annuaire local, rien n’est connecté.</translation>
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
        <translation type="unfinished">Effacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annuler</translation>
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
        <translation type="unfinished">supprimer</translation>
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
        <translation>liste des fichiers</translation>
    </message>
    <message>
        <source>Adjust level in dB</source>
        <translation>Régler le niveau en dB</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;level=0&quot;&gt;Level&lt;/a&gt;&lt;br&gt;0 dB</source>
        <translation>&lt;a href=&quot;level=0&quot;&gt;Niveau&lt;/a&gt;&lt;br&gt;0 dB</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>zoom arrière</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>zoom avant</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>définir le début</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>saut arrière</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>saut avant</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>définir la fin</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>précédent</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>retour rapide</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>arrêt</translation>
    </message>
    <message>
        <source>play</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avance rapide</translation>
    </message>
    <message>
        <source>next</source>
        <translation>suivant</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>Fichier ...</translation>
    </message>
    <message>
        <source>Edit ...</source>
        <translation>Édition ...</translation>
    </message>
    <message>
        <source>Publish ...</source>
        <translation>Publier ...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Save as..</source>
        <translation>Enregistrer sous..</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Créer une liste de lecture</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insérer</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>Fondu d’entrée</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fondu de sortie</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>le fichier d’origine</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Rendu</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Annuler (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Rétablir (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Closing Editor</source>
        <translation>Fermeture de l’éditeur</translation>
    </message>
    <message>
        <source>Save the changes on closing the Editor?</source>
        <translation>Enregistrer les modifications en fermant l’éditeur ?</translation>
    </message>
    <message>
        <source>Discard all changes and go back to the original file?</source>
        <translation>Abandonner toutes les modifications et revenir au fichier d’origine ?</translation>
    </message>
    <message>
        <source>Action needed</source>
        <translation>Action requise</translation>
    </message>
    <message>
        <source>You have not applied the level-change yet</source>
        <translation>Vous n’avez pas encore appliqué le changement de niveau</translation>
    </message>
    <message>
        <source>The changes could not be saved to %1</source>
        <translation>Les modifications n’ont pas pu être enregistrées dans %1</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file.</source>
        <translation>Enregistrer la zone sélectionnée dans un nouveau fichier WAV non compressé.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file.</source>
        <translation>Enregistrer toute la liste de lecture dans un nouveau fichier WAV non compressé.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono et stéréo mélangés</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La liste de lecture contient des fichiers mono et stéréo. Voulez-vous faire le rendu dans un fichier mono ou stéréo ?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Utiliser </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> à la place ?</translation>
    </message>
    <message>
        <source>Save the edited file to new file.</source>
        <translation>Enregistrer le fichier modifié dans un nouveau fichier.</translation>
    </message>
    <message>
        <source>File Exists, Overwrite ?</source>
        <translation>Le fichier existe, l’écraser ?</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Erreur de fichier</translation>
    </message>
    <message>
        <source>File cannot be saved</source>
        <translation>Le fichier ne peut pas être enregistré</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nouveau nom</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Renommer l’élément de la liste de lecture</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Renommer le fichier</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Référence de fichier</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Un autre fichier fait référence à ce fichier.
Supprimer les deux fichiers ?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 autres fichiers font référence à ce fichier.
Supprimer tous les fichiers ?</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>Supprimer %1 ?</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Importer un fichier</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 *.mp3 *.mus *.bwf);;Playlist (*.lpl)</source>
        <translation>Tous les fichiers pris en charge (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Fichiers audio (*.wav *.mp2 *.mp3 *.mus *.bwf);;Liste de lecture (*.lpl)</translation>
    </message>
    <message>
        <source>The file %1 can not be read</source>
        <translation>Le fichier %1 ne peut pas être lu</translation>
    </message>
    <message>
        <source>The editor can not keep the format of %1 (%2-bit): it is not changed</source>
        <translation>L’éditeur ne peut pas conserver le format de %1 (%2 bits) : il n’est pas modifié</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>The Broadcast Wave description could not be kept in</source>
        <translation>La description Broadcast Wave n’a pas pu être conservée dans</translation>
    </message>
    <message>
        <source>The edit was given up: no undo copy could be made. %1</source>
        <translation>La modification a été abandonnée : aucune copie d’annulation n’a pu être faite. %1</translation>
    </message>
    <message>
        <source>The edit was given up: %1 %2</source>
        <translation>La modification a été abandonnée : %1 %2</translation>
    </message>
    <message>
        <source>Adjust level
%1 dB</source>
        <translation>Régler le niveau
%1 dB</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Créer une nouvelle liste de lecture commençant par </translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>Audio file import</source>
        <translation>Importation de fichier audio</translation>
    </message>
    <message>
        <source>What do you want to do ?</source>
        <translation>Que voulez-vous faire ?</translation>
    </message>
    <message>
        <source>Import to Recordings</source>
        <translation>Importer dans les enregistrements</translation>
    </message>
    <message>
        <source>Import for FT</source>
        <translation>Importer pour FT</translation>
    </message>
    <message>
        <source>Replace text in Notes</source>
        <translation>Remplacer le texte des notes</translation>
    </message>
    <message>
        <source>Load page in Web Control</source>
        <translation>Charger la page dans le contrôle web</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>File import</source>
        <translation>Importation de fichier</translation>
    </message>
    <message>
        <source>File format is not supported</source>
        <translation>Le format de fichier n’est pas pris en charge</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Échec de l’importation</translation>
    </message>
    <message>
        <source>%1 could not be imported into the recordings.</source>
        <translation>%1 n’a pas pu être importé dans les enregistrements.</translation>
    </message>
</context>
<context>
    <name>Info</name>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation>Entrée audio</translation>
    </message>
    <message>
        <source>Outgoing Samplerate</source>
        <translation>Fréquence d’échantillonnage sortante</translation>
    </message>
    <message>
        <source>Outgoing codec</source>
        <translation>Codec sortant</translation>
    </message>
    <message>
        <source>Incoming codec</source>
        <translation>Codec entrant</translation>
    </message>
    <message>
        <source>Incoming Samplerate</source>
        <translation>Fréquence d’échantillonnage entrante</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Sortie audio</translation>
    </message>
    <message>
        <source>Connection time</source>
        <translation>Durée de connexion</translation>
    </message>
    <message>
        <source>Last connected to</source>
        <translation>Dernière connexion avec</translation>
    </message>
    <message>
        <source>Estimated FPS</source>
        <translation>FPS estimés</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Paquets perdus</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Erreurs de séquence</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Erreurs de sous-alimentation du tampon</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>État du tampon</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Gigue maximale</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Temps réel</translation>
    </message>
    <message>
        <source>per 1 s</source>
        <translation>par 1 s</translation>
    </message>
    <message>
        <source>per 10 s</source>
        <translation>par 10 s</translation>
    </message>
    <message>
        <source>per 60 s</source>
        <translation>par 60 s</translation>
    </message>
    <message>
        <source>Log Off</source>
        <translation>Journal désactivé</translation>
    </message>
    <message>
        <source>Log On</source>
        <translation>Journal activé</translation>
    </message>
    <message>
        <source>Log only Issues</source>
        <translation>Journaliser seulement les problèmes</translation>
    </message>
    <message>
        <source>Open Log File</source>
        <translation>Ouvrir le fichier journal</translation>
    </message>
    <message>
        <source>Connection Event Graph</source>
        <translation>Graphique des événements de connexion</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Choisir la police</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analyseur de journaux</translation>
    </message>
    <message>
        <source>CPU usage</source>
        <translation>Utilisation du processeur</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>Introduction</source>
        <translation>Introduction</translation>
    </message>
    <message>
        <source>This wizard will help you to setup a connection with &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;It supports the most common usage, for more advanced setups press &lt;u&gt;H&lt;/u&gt;elp</source>
        <translation>Cet assistant vous aide à configurer une connexion avec &lt;i&gt;TESK STUDIO&lt;/i&gt;.&lt;br&gt;Il couvre les usages les plus courants ; pour des configurations plus avancées, appuyez sur &lt;u&gt;H&lt;/u&gt;elp</translation>
    </message>
    <message>
        <source>What kind of Station do you want to setup ?&lt;br&gt;</source>
        <translation>Quel type de station voulez-vous configurer ?&lt;br&gt;</translation>
    </message>
    <message>
        <source>RTP receiving server:

Handles incoming connections from all TESK products</source>
        <translation>Serveur de réception RTP :

Accepte les connexions entrantes de tous les produits TESK</translation>
    </message>
    <message>
        <source>RTP streaming client:

Connects to another TESK STUDIO or Audio over IP codec</source>
        <translation>Client de streaming RTP :

Se connecte à un autre TESK STUDIO ou à un codec audio sur IP</translation>
    </message>
    <message>
        <source>RTP is a point to point audio stream connection where a Client always connects to a Server, this way only the Server&apos;s internet Address&lt;br&gt; needs to be fixed and known. Servers are mostly setup in a Studio Environment whereas Clients are mostly apps on mobiles.</source>
        <translation>RTP est une liaison audio point à point dans laquelle un client se connecte toujours à un serveur ; ainsi, seule l’adresse Internet du serveur&lt;br&gt; doit être fixe et connue. Les serveurs sont surtout installés en studio, les clients sont surtout des applications mobiles.</translation>
    </message>
</context>
<context>
    <name>KeyCommands</name>
    <message>
        <source>Keyboard Command Editor</source>
        <translation>Éditeur des commandes clavier</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Lecture/Pause</translation>
    </message>
    <message>
        <source>Play/Stop</source>
        <translation>Lecture/Arrêt</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Mic Volume up</source>
        <translation>Monter le volume du micro</translation>
    </message>
    <message>
        <source>Mic Volume down</source>
        <translation>Baisser le volume du micro</translation>
    </message>
    <message>
        <source>HP Volume up</source>
        <translation>Monter le volume du casque</translation>
    </message>
    <message>
        <source>HP Volume down</source>
        <translation>Baisser le volume du casque</translation>
    </message>
    <message>
        <source>Play Volume up</source>
        <translation>Monter le volume de lecture</translation>
    </message>
    <message>
        <source>Play Volume down</source>
        <translation>Baisser le volume de lecture</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Couper le micro</translation>
    </message>
    <message>
        <source>Mic Cue</source>
        <translation>Pré-écoute du micro</translation>
    </message>
    <message>
        <source>Headphone Mute</source>
        <translation>Couper le casque</translation>
    </message>
    <message>
        <source>Recordings list</source>
        <translation>Liste des enregistrements</translation>
    </message>
    <message>
        <source>Space-bar</source>
        <translation>Barre d’espace</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insérer</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Page préc.</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Page suiv.</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Baisser le volume</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Monter le volume</translation>
    </message>
    <message>
        <source>Media play</source>
        <translation>Média lecture</translation>
    </message>
    <message>
        <source>Media stop</source>
        <translation>Média arrêt</translation>
    </message>
    <message>
        <source>Media previous</source>
        <translation>Média précédent</translation>
    </message>
    <message>
        <source>Media next</source>
        <translation>Média suivant</translation>
    </message>
    <message>
        <source>Media record</source>
        <translation>Média enregistrement</translation>
    </message>
    <message>
        <source>Media pause</source>
        <translation>Média pause</translation>
    </message>
    <message>
        <source>Type in key. Combine with Ctrl or Alt.</source>
        <translation>Tapez une touche. Combinable avec Ctrl ou Alt.</translation>
    </message>
</context>
<context>
    <name>LogViewer</name>
    <message>
        <source>Log Analyzer</source>
        <translation>Analyseur de journaux</translation>
    </message>
    <message>
        <source>events</source>
        <translation>événements</translation>
    </message>
    <message>
        <source>graph</source>
        <translation>graphique</translation>
    </message>
    <message>
        <source>log file</source>
        <translation>fichier journal</translation>
    </message>
    <message>
        <source>log file select</source>
        <translation>choix du fichier journal</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Journal des appels</translation>
    </message>
    <message>
        <source>SIP responses</source>
        <translation>Réponses SIP</translation>
    </message>
    <message>
        <source>Dropped packets</source>
        <translation>Paquets perdus</translation>
    </message>
    <message>
        <source>Sequence errors</source>
        <translation>Erreurs de séquence</translation>
    </message>
    <message>
        <source>Buffer underrun errors</source>
        <translation>Erreurs de sous-alimentation du tampon</translation>
    </message>
    <message>
        <source>Buffer status</source>
        <translation>État du tampon</translation>
    </message>
    <message>
        <source>Peak jitter</source>
        <translation>Gigue maximale</translation>
    </message>
    <message>
        <source>calendar</source>
        <translation>calendrier</translation>
    </message>
    <message>
        <source>Day select</source>
        <translation>Choix du jour</translation>
    </message>
    <message>
        <source>Event select</source>
        <translation>Choix de l’événement</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>zoom avant</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>précédent</translation>
    </message>
    <message>
        <source>display time</source>
        <translation>durée affichée</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>next</source>
        <translation>suivant</translation>
    </message>
    <message>
        <source>zoom out</source>
        <translation>zoom arrière</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>No Call Log data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Call Log Data, switch on Logging in the Options window</source>
        <translation>Aucune donnée de journal des appels&lt;br&gt;&lt;br&gt;&lt;b&gt;Pour obtenir les données du journal des appels, activez la journalisation dans la fenêtre Options</translation>
    </message>
    <message>
        <source>No ZUD data available&lt;br&gt;&lt;br&gt;&lt;b&gt;For Connection Event Graphs Data, switch on the desired graph loggin in the Info window</source>
        <translation>Aucune donnée ZUD&lt;br&gt;&lt;br&gt;&lt;b&gt;Pour obtenir les données des graphiques d’événements de connexion, activez la journalisation du graphique voulu dans la fenêtre Infos</translation>
    </message>
    <message>
        <source>SIP Responses</source>
        <translation>Réponses SIP</translation>
    </message>
    <message>
        <source>Choose Log files location Directory to Analyze</source>
        <translation>Choisir le dossier des fichiers journaux à analyser</translation>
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
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Ajouter un annuaire</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Open File for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d’enregistrement...</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Depuis un fichier</translation>
    </message>
    <message>
        <source>From a URL</source>
        <translation>Depuis une URL</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Choisir les E/S audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Ajouter une station...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Éditeur audio</translation>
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
        <translation>Affichage agrandi</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Select video output...</source>
        <translation>Choisir la sortie vidéo...</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show video preview</source>
        <translation>Afficher l’aperçu vidéo</translation>
    </message>
    <message>
        <source>Create Instance File</source>
        <translation>Créer un fichier d’instance</translation>
    </message>
    <message>
        <source>Save settings for instance start file</source>
        <translation>Enregistrer les réglages comme fichier de démarrage d’instance</translation>
    </message>
    <message>
        <source>Connection Wizard</source>
        <translation>Assistant de connexion</translation>
    </message>
    <message>
        <source>Start a wizard to help you setup a connection</source>
        <translation>Lancer un assistant qui aide à configurer une connexion</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Answering Machine</source>
        <translation>Répondeur</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Sound file Player</source>
        <translation>Lecteur de fichiers son</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Keyboard command editor</source>
        <translation>Éditeur des commandes clavier</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Lock Window</source>
        <translation>Verrouiller la fenêtre</translation>
    </message>
    <message>
        <source>Log Analyzer</source>
        <translation>Analyseur de journaux</translation>
    </message>
    <message>
        <source>Analyze Call Log Files</source>
        <translation>Analyser les journaux d’appels</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Production Mixer</source>
        <translation>Mélangeur de production</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Show Quality Eye</source>
        <translation>Afficher l’œil de qualité</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Show SIP Message</source>
        <translation>Afficher le message SIP</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Ajoutée à la liste des stations :
</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Traduction introuvable pour %1</translation>
    </message>
    <message>
        <source>Auto Connect</source>
        <translation>Connexion automatique</translation>
    </message>
    <message>
        <source>Waiting for a Network connection</source>
        <translation>En attente d’une connexion réseau</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Ajouter un annuaire depuis un fichier</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Charger l’annuaire</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Annuaire chargé avec succès</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>A recording can not be created at this location:&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Please choose a different recording location in Options</source>
        <translation>Impossible de créer un enregistrement à cet emplacement :&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Veuillez choisir un autre emplacement d’enregistrement dans les Options</translation>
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
        <translation>Options</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Classic Style</source>
        <translation>Style classique</translation>
    </message>
    <message>
        <source>Grey Style</source>
        <translation>Style gris</translation>
    </message>
    <message>
        <source>Gold Style</source>
        <translation>Style or</translation>
    </message>
    <message>
        <source>Modern Style</source>
        <translation>Style moderne</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Thème clair</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Thème sombre</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Differentiate without Color</source>
        <translation>Différencier sans couleur</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grande horloge</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrée audio</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Verrouiller le fader du micro</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader du micro comme réglage de niveau</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Coupure du micro au lieu de la pré-écoute</translation>
    </message>
    <message>
        <source>ZUNO-D Integration</source>
        <translation>Intégration ZUNO-D</translation>
    </message>
    <message>
        <source>Silence detection below :</source>
        <translation>Détection de silence en dessous de :</translation>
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
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>Show Advanced Streaming Information (jitter .. )</source>
        <translation>Afficher les infos avancées du flux (gigue ..)</translation>
    </message>
    <message>
        <source>Show CPU usage in Info window</source>
        <translation>Afficher l’utilisation du processeur dans la fenêtre Infos</translation>
    </message>
    <message>
        <source>New guest notification</source>
        <translation>Avis de nouvel invité</translation>
    </message>
    <message>
        <source>Connection Lost Alert:</source>
        <translation>Alerte de perte de connexion :</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>at 1 second loss</source>
        <translation>après 1 seconde de perte</translation>
    </message>
    <message>
        <source>at 2 seconds</source>
        <translation>après 2 secondes</translation>
    </message>
    <message>
        <source>at 3 seconds</source>
        <translation>après 3 secondes</translation>
    </message>
    <message>
        <source>at 4 seconds</source>
        <translation>après 4 secondes</translation>
    </message>
    <message>
        <source>at 5 seconds</source>
        <translation>après 5 secondes</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface réseau</translation>
    </message>
    <message>
        <source>Network interface Info</source>
        <translation>Infos sur l’interface réseau</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connexion automatique au démarrage</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Renvoyer les appels automatiquement</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numéro actif</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>numéro actif</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numéro inactif</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>numéro inactif</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Niveau de journalisation :</translation>
    </message>
    <message>
        <source>log level</source>
        <translation>niveau de journalisation</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ARRÊT</translation>
    </message>
    <message>
        <source>CALLS</source>
        <translation>APPELS</translation>
    </message>
    <message>
        <source>EVENTS</source>
        <translation>ÉVÉNEMENTS</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DÉTAILLÉ</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserver le fichier journal :</translation>
    </message>
    <message>
        <source>keep log files</source>
        <translation>conserver les fichiers journaux</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>par session</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>par jour</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>par 2 jours</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>par semaine</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>par mois</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>par an</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indéfiniment</translation>
    </message>
    <message>
        <source>Log files Base Location :</source>
        <translation>Emplacement de base des fichiers journaux :</translation>
    </message>
    <message>
        <source>choose log files base location</source>
        <translation>choisir l’emplacement de base des fichiers journaux</translation>
    </message>
    <message>
        <source>Show Files</source>
        <translation>Afficher les fichiers</translation>
    </message>
    <message>
        <source>Show log files</source>
        <translation>Afficher les fichiers journaux</translation>
    </message>
    <message>
        <source>log files base location</source>
        <translation>emplacement de base des fichiers journaux</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Données utilisateur :</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher les mises à jour automatiquement</translation>
    </message>
    <message>
        <source>Default Phonebook:</source>
        <translation>Annuaire par défaut :</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>URL de l’annuaire</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>utilisateur de l’annuaire</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>mot de passe de l’annuaire</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Charger maintenant</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recharger au démarrage</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>Charger la configuration</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recharger la configuration distante</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Dernier chargement :</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Recording location:</source>
        <translation>Emplacement d’enregistrement :</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>emplacement d’enregistrement</translation>
    </message>
    <message>
        <source>Recording Mode:</source>
        <translation>Mode d’enregistrement :</translation>
    </message>
    <message>
        <source>Recording Channels:</source>
        <translation>Canaux d’enregistrement :</translation>
    </message>
    <message>
        <source>as Station</source>
        <translation>comme la station</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>Recording Format:</source>
        <translation>Format d’enregistrement :</translation>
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
        <translation>Enregistrement automatique</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Charger automatiquement les enregistrements pour la lecture</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Lire le fichier chargé dans le flux retour lors de la réponse automatique</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Type de fondu de l’éditeur :</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Logarithmique</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>Logarithmique en dB</translation>
    </message>
    <message>
        <source>On leaving the Audio Editor, the changes will automatically be:</source>
        <translation>En quittant l’éditeur audio, les modifications seront automatiquement :</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistrées</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulées</translation>
    </message>
    <message>
        <source>Ask on Close</source>
        <translation>Demander à la fermeture</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identité</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>utilisateur SIP</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>mot de passe SIP</translation>
    </message>
    <message>
        <source>SIP server</source>
        <translation>Serveur SIP</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>serveur SIP</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nom affiché</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nom affiché SIP</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Utiliser des identités supplémentaires pour les appels entrants</translation>
    </message>
    <message>
        <source>extra identities for incoming calls</source>
        <translation>identités supplémentaires pour les appels entrants</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utilisateur&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;mot de passe&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;SIP server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Serveur SIP&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Sonnerie</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Utiliser IPv6 si disponible</translation>
    </message>
    <message>
        <source>Dial Pad</source>
        <translation>Clavier de numérotation</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Réponse automatique</translation>
    </message>
    <message>
        <source>Show users displayname</source>
        <translation>Afficher le nom des utilisateurs</translation>
    </message>
    <message>
        <source>Call Answer timeout</source>
        <translation>Délai de réponse à l’appel</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>port RTP</translation>
    </message>
    <message>
        <source>Framing timeout</source>
        <translation>Délai de trame</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 secondes</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 secondes</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 secondes</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 secondes</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>SIP+</source>
        <translation>SIP+</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Shortcut Messages</source>
        <translation>Messages rapides</translation>
    </message>
    <message>
        <source>Short Message 1</source>
        <translation>Message rapide 1</translation>
    </message>
    <message>
        <source>Short Message 2</source>
        <translation>Message rapide 2</translation>
    </message>
    <message>
        <source>Short Message 3</source>
        <translation>Message rapide 3</translation>
    </message>
    <message>
        <source>Show stations</source>
        <translation>Afficher les stations</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoi</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP Servers</source>
        <translation>Serveurs FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nouveau serveur</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Supprimer le serveur</translation>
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
        <translation>répertoire</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>répertoire FTP</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>utilisateur FTP</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>mot de passe FTP</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reporter</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>code pays</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>code pays FTP</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisation</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organisation FTP</translation>
    </message>
    <message>
        <source>diga url</source>
        <translation>URL DIGA</translation>
    </message>
    <message>
        <source>diga user</source>
        <translation>utilisateur DIGA</translation>
    </message>
    <message>
        <source>diga password</source>
        <translation>mot de passe DIGA</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>diga author</source>
        <translation>auteur DIGA</translation>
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
        <translation>Sujet</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destination cloud</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destination FTP</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Enable UPNP network tools</source>
        <translation>Activer les outils réseau UPnP</translation>
    </message>
    <message>
        <source>For Port-forward Set and Test.&lt;br&gt;Not all routers support UPNP by default, make sure it is &lt;b&gt;also&lt;/b&gt; enabled in your router at least for this computer.</source>
        <translation>Pour configurer et tester la redirection de ports.&lt;br&gt;Tous les routeurs n’activent pas UPnP par défaut : vérifiez qu’il est &lt;b&gt;aussi&lt;/b&gt; activé dans votre routeur, au moins pour cet ordinateur.</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nom de l’instance</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Afficher le nom de l’instance comme titre de la fenêtre</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Afficher le nom de l’instance comme étiquette de groupe</translation>
    </message>
    <message>
        <source>Tag color selector</source>
        <translation>Choix de la couleur de l’étiquette</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>gris</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>orange</translation>
    </message>
    <message>
        <source>skin pink</source>
        <translation>rose chair</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>jaune</translation>
    </message>
    <message>
        <source>dark pink</source>
        <translation>rose foncé</translation>
    </message>
    <message>
        <source>old pink</source>
        <translation>vieux rose</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rouge</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>bleu clair</translation>
    </message>
    <message>
        <source>mid blue</source>
        <translation>bleu moyen</translation>
    </message>
    <message>
        <source>dark blue</source>
        <translation>bleu foncé</translation>
    </message>
    <message>
        <source>ligth green</source>
        <translation>vert clair</translation>
    </message>
    <message>
        <source>mid green</source>
        <translation>vert moyen</translation>
    </message>
    <message>
        <source>dark green</source>
        <translation>vert foncé</translation>
    </message>
    <message>
        <source>Snap to Grid on Move</source>
        <translation>Aligner sur la grille en déplaçant</translation>
    </message>
    <message>
        <source>Max Number of columns</source>
        <translation>Nombre maximal de colonnes</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Port Ember+</translation>
    </message>
    <message>
        <source>Test Reachability</source>
        <translation>Tester l’accessibilité</translation>
    </message>
    <message>
        <source>Tesk Studio MX</source>
        <translation>Tesk Studio MX</translation>
    </message>
    <message>
        <source>Connect to MX on this PC</source>
        <translation>Se connecter au MX de ce PC</translation>
    </message>
    <message>
        <source>Connect to Remote MX on :</source>
        <translation>Se connecter au MX distant sur :</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Choisir le fichier de destination de la sauvegarde</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archive zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Choisir l’archive à restaurer</translation>
    </message>
    <message>
        <source>Audio input direct</source>
        <translation>Entrée audio directe</translation>
    </message>
    <message>
        <source>OUT stream</source>
        <translation>Flux SORTANT</translation>
    </message>
    <message>
        <source>IN stream</source>
        <translation>Flux ENTRANT</translation>
    </message>
    <message>
        <source>OUT and IN stream Mix</source>
        <translation>Mélange des flux SORTANT et ENTRANT</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate channels</source>
        <translation>Flux SORTANT et ENTRANT sur des canaux séparés</translation>
    </message>
    <message>
        <source>OUT and IN stream as separate files</source>
        <translation>Flux SORTANT et ENTRANT dans des fichiers séparés</translation>
    </message>
    <message>
        <source>20 seconds</source>
        <translation>20 secondes</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minutes</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indéfiniment</translation>
    </message>
    <message>
        <source>Goal!</source>
        <translation>But !</translation>
    </message>
    <message>
        <source>Call Me</source>
        <translation>Appelle-moi</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Hold On</source>
        <translation>Ne quitte pas</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Appelle-nous</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Trop occupé</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Langue du système (%1)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>5 dernières connexions</translation>
    </message>
    <message>
        <source>Last 10 Connected</source>
        <translation>10 dernières connexions</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Dernier chargement : </translation>
    </message>
    <message>
        <source>&lt;b&gt;Network Info for %1&lt;/b&gt;</source>
        <translation>&lt;b&gt;Infos réseau pour %1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>local IPv4: %1</source>
        <translation>IPv4 locale : %1</translation>
    </message>
    <message>
        <source>local IPv6: %1</source>
        <translation>IPv6 locale : %1</translation>
    </message>
    <message>
        <source>For Network Info, enable UPNP</source>
        <translation>Pour les infos réseau, activez UPnP</translation>
    </message>
    <message>
        <source>UPnP capable: %1</source>
        <translation>Compatible UPnP : %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>Global IPv4: %1</source>
        <translation>IPv4 globale : %1</translation>
    </message>
    <message>
        <source>Global IPv6: %1</source>
        <translation>IPv6 globale : %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>Network part of community router: %1</source>
        <translation>Partie réseau du routeur communautaire : %1</translation>
    </message>
    <message>
        <source>Router Trace: %1</source>
        <translation>Trace du routeur : %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Error: Please contact your support. Your config could not be loaded.</source>
        <translation>Erreur : veuillez contacter votre support. Votre configuration n’a pas pu être chargée.</translation>
    </message>
    <message>
        <source>Not applied, previous values kept: %1</source>
        <translation>Non appliqué, les valeurs précédentes sont conservées : %1</translation>
    </message>
    <message>
        <source>Choose Log files base location for all Instances</source>
        <translation>Choisir l’emplacement de base des fichiers journaux pour toutes les instances</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Choisir où enregistrer</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Choisir le répertoire cloud</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Sound File Player</source>
        <translation>Lecteur de fichiers son</translation>
    </message>
    <message>
        <source>Add Folder, Drive or Cloud</source>
        <translation>Ajouter un dossier, un lecteur ou un cloud</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favori</translation>
    </message>
    <message>
        <source>Remove Container</source>
        <translation>Supprimer le conteneur</translation>
    </message>
    <message>
        <source>Favorite Containers list</source>
        <translation>Liste des conteneurs favoris</translation>
    </message>
    <message>
        <source>Containers</source>
        <translation>Conteneurs</translation>
    </message>
    <message>
        <source>Sorting options</source>
        <translation>Options de tri</translation>
    </message>
    <message>
        <source>Sort List ...</source>
        <translation>Trier la liste ...</translation>
    </message>
    <message>
        <source>File playing options</source>
        <translation>Options de lecture</translation>
    </message>
    <message>
        <source>Play mode ...</source>
        <translation>Mode de lecture ...</translation>
    </message>
    <message>
        <source>Sound File list</source>
        <translation>Liste des fichiers son</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Fichiers son</translation>
    </message>
    <message>
        <source>Add to Pinned list</source>
        <translation>Épingler à la liste</translation>
    </message>
    <message>
        <source>Pinned Files</source>
        <translation>Fichiers épinglés</translation>
    </message>
    <message>
        <source>Remove from Pinned list</source>
        <translation>Retirer de la liste épinglée</translation>
    </message>
    <message>
        <source>Pinned File list</source>
        <translation>Liste des fichiers épinglés</translation>
    </message>
    <message>
        <source>Pinned files</source>
        <translation>Fichiers épinglés</translation>
    </message>
    <message>
        <source>Switch Mic Mute On/Off : Only the file is heard</source>
        <translation>Coupure du micro activée/désactivée : seul le fichier est entendu</translation>
    </message>
    <message>
        <source>Switch Mic Mute On Off</source>
        <translation>Coupure du micro activée/désactivée</translation>
    </message>
    <message>
        <source>Mic Mute</source>
        <translation>Couper le micro</translation>
    </message>
    <message>
        <source>Play level</source>
        <translation>Niveau de lecture</translation>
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
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditStop); }</source>
        <translation>QPushButton { image: url(:/EditStop); }</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>QPushButton { image: url(:/EditPlay); }</source>
        <translation>QPushButton { image: url(:/EditPlay); }</translation>
    </message>
    <message>
        <source>Sort List..</source>
        <translation>Trier la liste..</translation>
    </message>
    <message>
        <source>by Size</source>
        <translation>par taille</translation>
    </message>
    <message>
        <source>by Date</source>
        <translation>par date</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Inversé</translation>
    </message>
    <message>
        <source>Play Mode..</source>
        <translation>Mode de lecture..</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Double-clic</translation>
    </message>
    <message>
        <source>Play - Stop</source>
        <translation>Lecture - Arrêt</translation>
    </message>
    <message>
        <source>Play on Hit</source>
        <translation>Lecture au clic</translation>
    </message>
    <message>
        <source>Loop - Stop</source>
        <translation>Boucle - Arrêt</translation>
    </message>
    <message>
        <source>Set:</source>
        <translation>Définir :</translation>
    </message>
    <message>
        <source>Set Alias</source>
        <translation>Définir l’alias</translation>
    </message>
    <message>
        <source>Set Shortkey</source>
        <translation>Définir le raccourci</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Play level
%1 dB</source>
        <translation>Niveau de lecture
%1 dB</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (non disponible)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>yes</source>
        <translation type="unfinished">oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished">non</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation type="unfinished">Aide de l’assistant</translation>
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
        <translation>Période d’un tour complet</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>12 Minutes</source>
        <translation>12 minutes</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 heure</translation>
    </message>
    <message>
        <source>12 Hours</source>
        <translation>12 heures</translation>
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
        <translation>Tout est prêt pour se connecter à un autre TESK STUDIO ou codec audio sur IP</translation>
    </message>
    <message>
        <source>This RTP client is all set to</source>
        <translation>Ce client RTP est prêt à</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>se connecter à :</translation>
    </message>
    <message>
        <source>- Audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out and the return audio will be heard on &lt;b&gt;%2&lt;/b&gt;</source>
        <translation>- L’audio de &lt;b&gt;%1&lt;/b&gt; sera envoyé et l’audio retour sera entendu sur &lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;with Address &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;using port &lt;b&gt;%3&lt;/b&gt;</source>
        <translation>la station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;à l’adresse &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;sur le port &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>for speech AAC-HE</source>
        <translation>pour la parole AAC-HE</translation>
    </message>
    <message>
        <source>for music AAC-LC</source>
        <translation>pour la musique AAC-LC</translation>
    </message>
    <message>
        <source>- The Codec is set to the most commonly used &lt;b&gt;%1&lt;/b&gt;, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Le codec est le plus courant, &lt;b&gt;%1&lt;/b&gt; ; vous pouvez toujours choisir un autre codec dans les réglages de la station : cliquez sur le nom de la station puis sur Modifier dans la liste des stations</translation>
    </message>
</context>
<context>
    <name>RtpClientPageCodec</name>
    <message>
        <source>Audio quality selection</source>
        <translation>Choix de la qualité audio</translation>
    </message>
    <message>
        <source>What kind of Audio do you want to send ?&lt;br&gt;</source>
        <translation>Quel type d’audio voulez-vous envoyer ?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Music

Sending high quality stereo audio</source>
        <translation>Musique

Envoie un audio stéréo de haute qualité</translation>
    </message>
    <message>
        <source>Speech

Sending lower quality mono audio</source>
        <translation>Parole

Envoie un audio mono de qualité moindre</translation>
    </message>
</context>
<context>
    <name>RtpClientPageIpPort</name>
    <message>
        <source>Connects to another TESK STUDIO or Audio over IP codec devices.&lt;br&gt;You will need the internet address and port number of that station.</source>
        <translation>Se connecte à un autre TESK STUDIO ou à des codecs audio sur IP.&lt;br&gt;Il vous faut l’adresse Internet et le numéro de port de cette station.</translation>
    </message>
    <message>
        <source>Destination Address:</source>
        <translation>Adresse de destination :</translation>
    </message>
    <message>
        <source>Global Internet IP address or URL of the Station you want to connect to&lt;br&gt;like </source>
        <translation>Adresse IP Internet globale ou URL de la station à laquelle vous voulez vous connecter&lt;br&gt;par exemple </translation>
    </message>
    <message>
        <source>Destination Port:</source>
        <translation>Port de destination :</translation>
    </message>
    <message>
        <source>Internet data Port number of that Station to stream the audio to&lt;br&gt;like 5020</source>
        <translation>Port de données Internet de cette station vers lequel l’audio est envoyé&lt;br&gt;par exemple 5020</translation>
    </message>
    <message>
        <source>The Destination Address is not correct</source>
        <translation>L’adresse de destination n’est pas correcte</translation>
    </message>
    <message>
        <source>The Destination Port is not correct</source>
        <translation>Le port de destination n’est pas correct</translation>
    </message>
    <message>
        <source>The Destination Address is too long, at most %1 bytes fit</source>
        <translation>L’adresse de destination est trop longue, %1 octets au plus</translation>
    </message>
</context>
<context>
    <name>RtpClientPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Quel est le nom de la station ?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nom de la station :</translation>
    </message>
    <message>
        <source>Simple name you call that station so you can find it in the phone book</source>
        <translation>Nom simple qui vous permet de retrouver cette station dans l’annuaire</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Le nom de la station est trop long, %1 octets au plus</translation>
    </message>
</context>
<context>
    <name>RtpServerCheckUPNP</name>
    <message>
        <source>Universal Plug and Play (UPnP) Check</source>
        <translation>Vérification Universal Plug and Play (UPnP)</translation>
    </message>
    <message>
        <source>The wizard can help you better if it can communicate with your router.&lt;br&gt;This is done with UPNP, but permission has to be set manually :</source>
        <translation>L’assistant vous aide mieux s’il peut communiquer avec votre routeur.&lt;br&gt;Cela passe par UPnP, mais l’autorisation doit être donnée à la main :</translation>
    </message>
    <message>
        <source>Enable UPNP usage in Options</source>
        <translation>Activer UPnP dans les Options</translation>
    </message>
    <message>
        <source>If you choose not to use UPNP &lt;br&gt;you need at some point add a port-forwarding rule in your router yourself</source>
        <translation>Si vous n’utilisez pas UPnP, &lt;br&gt;vous devrez à un moment ajouter vous-même une règle de redirection de port dans votre routeur</translation>
    </message>
</context>
<context>
    <name>RtpServerConclusionPage</name>
    <message>
        <source>All set to receive Connections</source>
        <translation>Tout est prêt pour recevoir des connexions</translation>
    </message>
    <message>
        <source>Any RTP Client can now</source>
        <translation>Tout client RTP peut maintenant</translation>
    </message>
    <message>
        <source>connect to:</source>
        <translation>se connecter à :</translation>
    </message>
    <message>
        <source>Rightclick to copy</source>
        <translation>Clic droit pour copier</translation>
    </message>
    <message>
        <source>Test Reachable</source>
        <translation>Tester l’accessibilité</translation>
    </message>
    <message>
        <source>Testing if TESK STUDIO is reachable from outside on this data port</source>
        <translation>Vérifie si TESK STUDIO est accessible de l’extérieur sur ce port de données</translation>
    </message>
    <message>
        <source>your.global.internet.address</source>
        <translation>your.global.internet.address</translation>
    </message>
    <message>
        <source>this Station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;on Address:</source>
        <translation>cette station &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;à l’adresse :</translation>
    </message>
    <message>
        <source>%2:%3</source>
        <translation>%2:%3</translation>
    </message>
    <message>
        <source>- Received Audio can be heard on &lt;b&gt;%2&lt;/b&gt; and the audio from &lt;b&gt;%1&lt;/b&gt; will be streamed out</source>
        <translation>- L’audio reçu sera entendu sur &lt;b&gt;%2&lt;/b&gt; et l’audio de &lt;b&gt;%1&lt;/b&gt; sera envoyé</translation>
    </message>
    <message>
        <source>&lt;b&gt;G722&lt;/b&gt; for TESK LIVE Lite</source>
        <translation>&lt;b&gt;G722&lt;/b&gt; pour TESK LIVE Lite</translation>
    </message>
    <message>
        <source>the most commonly used &lt;b&gt;AAC-LC&lt;/b&gt;</source>
        <translation>le plus courant, &lt;b&gt;AAC-LC&lt;/b&gt;</translation>
    </message>
    <message>
        <source>- The return stream audio Codec is set to %1, you can always choose a different codec at the Station&apos;s setting, just click on the Stations name and press Edit in the Stationlist dialog</source>
        <translation>- Le codec audio du flux retour est %1 ; vous pouvez toujours choisir un autre codec dans les réglages de la station : cliquez sur le nom de la station puis sur Modifier dans la liste des stations</translation>
    </message>
    <message>
        <source>- You have to inquire your global ip address to distribute to your clients: </source>
        <translation>- Vous devez connaître votre adresse IP globale pour la donner à vos clients : </translation>
    </message>
    <message>
        <source>&lt;br&gt;and portforward the port in your router: </source>
        <translation>&lt;br&gt;et rediriger le port dans votre routeur : </translation>
    </message>
    <message>
        <source>How To</source>
        <translation>Mode d’emploi</translation>
    </message>
    <message>
        <source> on %1(a) and %2(v)</source>
        <translation> sur %1(a) et %2(v)</translation>
    </message>
    <message>
        <source>- You can copy your Station Address above to distribute to your clients</source>
        <translation>- Vous pouvez copier l’adresse de la station ci-dessus pour la donner à vos clients</translation>
    </message>
</context>
<context>
    <name>RtpServerPageCodec</name>
    <message>
        <source>Determine the return stream audio codec</source>
        <translation>Choisir le codec audio du flux retour</translation>
    </message>
    <message>
        <source>Which Clients will be connecting to this Server ?&lt;br&gt;</source>
        <translation>Quels clients se connecteront à ce serveur ?&lt;br&gt;</translation>
    </message>
    <message>
        <source>All TESK products

capable of high quality codecs</source>
        <translation>Tous les produits TESK

capables de codecs de haute qualité</translation>
    </message>
    <message>
        <source>TESK LIVE Lite

or TESK Orbit BASE</source>
        <translation>TESK LIVE Lite

ou TESK Orbit BASE</translation>
    </message>
    <message>
        <source>The Lite versions can only receive a low quality codec</source>
        <translation>Les versions Lite ne peuvent recevoir qu’un codec de faible qualité</translation>
    </message>
</context>
<context>
    <name>RtpServerPageJitter</name>
    <message>
        <source>Minimizing drop outs</source>
        <translation>Limiter les coupures</translation>
    </message>
    <message>
        <source>How do most Clients Connect to this Server ?&lt;br&gt;</source>
        <translation>Comment la plupart des clients se connectent-ils à ce serveur ?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Through Wired line or High Speed mobile 5G Internet</source>
        <translation>Par ligne filaire ou Internet mobile 5G rapide</translation>
    </message>
    <message>
        <source>Through Mobile Internet (3G/4G/LTE)</source>
        <translation>Par Internet mobile (3G/4G/LTE)</translation>
    </message>
    <message>
        <source>On Mobile internet the audio data is not send in an evenly distributed speed.&lt;br&gt;TESK STUDIO can compensate this by increasing the Jitterbuffer.</source>
        <translation>Sur l’Internet mobile, les données audio n’arrivent pas à un débit régulier.&lt;br&gt;TESK STUDIO peut le compenser en augmentant le tampon de gigue.</translation>
    </message>
</context>
<context>
    <name>RtpServerPageName</name>
    <message>
        <source>What is the name of the station ?</source>
        <translation>Quel est le nom de la station ?</translation>
    </message>
    <message>
        <source>Station name:</source>
        <translation>Nom de la station :</translation>
    </message>
    <message>
        <source>Simple name you call this setup so you can find it in the phone book</source>
        <translation>Nom simple qui vous permet de retrouver cette configuration dans l’annuaire</translation>
    </message>
    <message>
        <source>%1Server at %2</source>
        <translation>%1Server at %2</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Aide de l’assistant</translation>
    </message>
    <message>
        <source>The Station name is too long, at most %1 bytes fit</source>
        <translation>Le nom de la station est trop long, %1 octets au plus</translation>
    </message>
</context>
<context>
    <name>RtpServerPagePort</name>
    <message>
        <source>Handles incoming connections from all mobile TESK products</source>
        <translation>Accepte les connexions entrantes de tous les produits TESK mobiles</translation>
    </message>
    <message>
        <source>Receiving Port:</source>
        <translation>Port de réception :</translation>
    </message>
    <message>
        <source>Internet data Port number to receive the audio stream, like 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; will monitor this port for incoming connections</source>
        <translation>Port de données Internet sur lequel le flux audio est reçu, par exemple 5020&lt;br&gt;&lt;i&gt;TESK STUDIO&lt;/i&gt; surveillera ce port pour les connexions entrantes</translation>
    </message>
    <message>
        <source>Receiving Video:</source>
        <translation>Réception vidéo :</translation>
    </message>
    <message>
        <source>Enable for also receiving the video stream on a fixed second port ( audio port +2 )</source>
        <translation>Activer pour recevoir aussi le flux vidéo sur un second port fixe (port audio +2)</translation>
    </message>
    <message>
        <source>Wizard Help</source>
        <translation>Aide de l’assistant</translation>
    </message>
    <message>
        <source>The Receiving Port is not correct</source>
        <translation>Le port de réception n’est pas correct</translation>
    </message>
    <message>
        <source>Port Forwarding</source>
        <translation>Redirection de port</translation>
    </message>
    <message>
        <source>Port %1 cannot be reached from the internet.&lt;br&gt;Shall the router be asked to forward UDP port %1 to this computer while TESK STUDIO runs ?</source>
        <translation>Le port %1 n’est pas accessible depuis Internet.&lt;br&gt;Faut-il demander au routeur de rediriger le port UDP %1 vers cet ordinateur tant que TESK STUDIO fonctionne ?</translation>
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
        <translation>Menu des réglages</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Stream Info</source>
        <translation>Infos du flux</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>No input</source>
        <translation>Pas d’entrée</translation>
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
        <translation>Clavier de numérotation</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Micro ouvert et en émission</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Warning Info</source>
        <translation>Avertissements</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d’enregistrement...</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Enregistrer dans... appuyez ici</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Lire depuis... appuyez ici</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Le flux en direct va être arrêté.

Déconnecter ?</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erreur du micro</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>This will stop the Application.

Proceed ?</source>
        <translation>L’application va être arrêtée.

Continuer ?</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mais cet utilisateur n’est pas en ligne.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mais cet utilisateur a annulé l’appel.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mais cet utilisateur est occupé.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mais cet utilisateur a refusé le format demandé.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mais cet utilisateur ne semble pas exister.</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Connexion fermée</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulées</translation>
    </message>
    <message>
        <source>Incoming call from: </source>
        <translation>Appel entrant de : </translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nom d’utilisateur ou mot de passe incorrect.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Pas de réponse</translation>
    </message>
    <message>
        <source>Calling: </source>
        <translation>Appel de : </translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentative d’appel de </translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Appel refusé par le serveur SIP.
Peut-être n’êtes-vous pas enregistré ?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Réponse mal formée reçue.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Serveur SIP hors service.</translation>
    </message>
    <message>
        <source>Answering Call</source>
        <translation>Réponse à l’appel</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Délai dépassé.
Plus de flux entrant.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Set Sending UDP</source>
        <translation>Envoi UDP configuré</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Receiving UDP</source>
        <translation>Réception UDP</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Recording ON</source>
        <translation>Enregistrement ACTIVÉ</translation>
    </message>
    <message>
        <source>Recording OFF</source>
        <translation>Enregistrement DÉSACTIVÉ</translation>
    </message>
    <message>
        <source>Play ON</source>
        <translation>Lecture ACTIVÉE</translation>
    </message>
    <message>
        <source>Play OFF</source>
        <translation>Lecture DÉSACTIVÉE</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Serveur SIP inconnu,</translation>
    </message>
    <message>
        <source>Can not register.
Maybe username or password wrong ?</source>
        <translation>Enregistrement impossible.
Nom d’utilisateur ou mot de passe erroné ?</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Connecté à</translation>
    </message>
    <message>
        <source>Can not load playlist</source>
        <translation>Impossible de charger la liste de lecture</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n’existe pas.</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Un fichier référencé n’existe peut-être pas ?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Impossible de charger le fichier</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Seuls les fichiers 16, 24 ou 32 bits sont acceptés.</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Ouvrir un fichier à lire</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Tous les fichiers pris en charge (*.wav *.bwf *.lpl);;Fichiers audio (*.wav *.bwf);;Liste de lecture (*.lpl)</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>Nom du projet</translation>
    </message>
    <message>
        <source>Construct a name for your new recordings:</source>
        <translation>Composez un nom pour vos nouveaux enregistrements :</translation>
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
        <translation>nom de fichier</translation>
    </message>
    <message>
        <source>server</source>
        <translation>serveur</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>débit</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>fichier BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reporter</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>country</source>
        <translation>pays</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisation</translation>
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
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Envoi en cours : </translation>
    </message>
    <message>
        <source>The playlist has no items to send</source>
        <translation>La liste de lecture n’a aucun élément à envoyer</translation>
    </message>
    <message>
        <source>Plain FTP: the password and the file travel unencrypted</source>
        <translation>FTP simple : le mot de passe et le fichier circulent sans chiffrement</translation>
    </message>
    <message>
        <source>No valid file name</source>
        <translation>Nom de fichier non valide</translation>
    </message>
    <message>
        <source>No valid sample rate</source>
        <translation>Fréquence d’échantillonnage non valide</translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Impossible de créer le fichier à transférer</translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Création du fichier : </translation>
    </message>
    <message>
        <source>Can not write the file to transfer</source>
        <translation>Impossible d’écrire le fichier à transférer</translation>
    </message>
    <message>
        <source>The file to transfer is incomplete</source>
        <translation>Le fichier à transférer est incomplet</translation>
    </message>
    <message>
        <source>The server entry can not be deciphered; enter it again in the settings</source>
        <translation>L’entrée du serveur ne peut pas être déchiffrée ; saisissez-la de nouveau dans les réglages</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>fichier introuvable</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Can not start uploading</source>
        <translation>Impossible de démarrer l’envoi</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
</context>
<context>
    <name>WizardAudioIOPage</name>
    <message>
        <source>Select the Audio Input and Audio Output to use..</source>
        <translation>Choisissez l’entrée et la sortie audio..</translation>
    </message>
    <message>
        <source>Audio input is set to:</source>
        <translation>L’entrée audio est :</translation>
    </message>
    <message>
        <source>Audio output is set to:</source>
        <translation>La sortie audio est :</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Choisir les E/S audio...</translation>
    </message>
    <message>
        <source>You can Set or Test the audio in the &lt;i&gt;%1&lt;/i&gt; Dialog</source>
        <translation>Vous pouvez régler ou tester l’audio dans la fenêtre &lt;i&gt;%1&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Product Logo</source>
        <translation>Logo du produit</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Update now...</source>
        <translation>Mettre à jour maintenant...</translation>
    </message>
    <message>
        <source>Vornhal Audio Logo</source>
        <translation>Logo de Vornhal Audio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>&amp;copy; 2009-%1 Vornhal Audio. All rights reserved.</source>
        <translation>&amp;copy; 2009-%1 Vornhal Audio. Tous droits réservés.</translation>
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
        <translation type="unfinished">nom</translation>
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
        <translation type="unfinished">utilisateur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Par défaut</translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished">mot de passe</translation>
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
        <translation type="unfinished">description</translation>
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
        <translation type="unfinished">débit</translation>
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
        <translation type="unfinished">Annuler</translation>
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
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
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
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Prendre l’appel</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Choisir les E/S audio</translation>
    </message>
    <message>
        <source>Audio driver type</source>
        <translation>Type de pilote audio</translation>
    </message>
    <message>
        <source>Latency / buffer size</source>
        <translation>Latence / taille du tampon</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latence WASAPI</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS entrée = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS sortie = 44100 Hz </translation>
    </message>
    <message>
        <source>ASIO device</source>
        <translation>Périphérique ASIO</translation>
    </message>
    <message>
        <source>ASIO
Control Panel</source>
        <translation>Panneau de
configuration ASIO</translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>liste des entrées audio</translation>
    </message>
    <message>
        <source>Input device</source>
        <translation>Périphérique d’entrée</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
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
        <translation>Remplacer l’audio d’entrée par un signal de test</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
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
        <translation>Canal d’entrée pour le flux mono :</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Gauche+Droite</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>liste des sorties audio</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Périphérique de sortie</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>Périphérique de sortie</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de sortie :</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Les deux</translation>
    </message>
    <message>
        <source>Oxel settings</source>
        <translation>Réglages Oxel</translation>
    </message>
    <message>
        <source>Open Oxel Controller App</source>
        <translation>Ouvrir l’application de contrôle Oxel</translation>
    </message>
    <message>
        <source>Oxel Control</source>
        <translation>Contrôle Oxel</translation>
    </message>
    <message>
        <source>ZUNO settings</source>
        <translation>Réglages ZUNO</translation>
    </message>
    <message>
        <source>Open Zuno-D Controller app</source>
        <translation>Ouvrir l’application de contrôle Zuno-D</translation>
    </message>
    <message>
        <source>ZUNO-D Control</source>
        <translation>Contrôle ZUNO-D</translation>
    </message>
    <message>
        <source>Test Mic to Headphones</source>
        <translation>Tester le micro vers le casque</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>L’entrée audio choisie n’est pas présente : </translation>
    </message>
    <message>
        <source>
Your currently selected audio output is not present: </source>
        <translation>
La sortie audio choisie n’est pas présente : </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>choosename</name>
    <message>
        <source>Project name</source>
        <translation>Nom du projet</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Début automatique</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fin automatique</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>File Counter</source>
        <translation>Compteur de fichiers</translation>
    </message>
    <message>
        <source>DateTime stamp</source>
        <translation>Horodatage</translation>
    </message>
    <message>
        <source>Use Project Name</source>
        <translation>Utiliser le nom du projet</translation>
    </message>
    <message>
        <source>Use Station Name</source>
        <translation>Utiliser le nom de la station</translation>
    </message>
    <message>
        <source>Use Caller Id</source>
        <translation>Utiliser l’identifiant de l’appelant</translation>
    </message>
    <message>
        <source>Caller Id</source>
        <translation>Identifiant de l’appelant</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Choisir une station</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nouvelle</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Nouvelle ...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>supprimer</translation>
    </message>
    <message>
        <source>Delete ...</source>
        <translation>Supprimer ...</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>search</source>
        <translation>rechercher</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>effacer</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>liste des stations</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Retirer la station</translation>
    </message>
    <message>
        <source>Remove Phonebook</source>
        <translation>Retirer l’annuaire</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Ajouter une station</translation>
    </message>
    <message>
        <source>Add phonebook from file</source>
        <translation>Ajouter un annuaire depuis un fichier</translation>
    </message>
    <message>
        <source>Add phonebook from URL</source>
        <translation>Ajouter un annuaire depuis une URL</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Dernières utilisées</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Unsupported codec</source>
        <translation>Codec non pris en charge</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Suppression de « %1 »,
êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Supprimer la station</translation>
    </message>
    <message>
        <source>Delete Phonebook</source>
        <translation>Supprimer l’annuaire</translation>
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
        <translation type="unfinished">Connecter</translation>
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
        <translation>Message SIP</translation>
    </message>
    <message>
        <source>sender id</source>
        <translation>id de l’expéditeur</translation>
    </message>
    <message>
        <source>sender name</source>
        <translation>nom de l’expéditeur</translation>
    </message>
    <message>
        <source>Message received</source>
        <translation>Message reçu</translation>
    </message>
    <message>
        <source>history</source>
        <translation>historique</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Respond :</source>
        <translation>Répondre :</translation>
    </message>
    <message>
        <source>text to send</source>
        <translation>texte à envoyer</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Hold on</source>
        <translation>Ne quitte pas</translation>
    </message>
    <message>
        <source>message 1</source>
        <translation>message 1</translation>
    </message>
    <message>
        <source>Call Us</source>
        <translation>Appelle-nous</translation>
    </message>
    <message>
        <source>message 2</source>
        <translation>message 2</translation>
    </message>
    <message>
        <source>To Busy</source>
        <translation>Trop occupé</translation>
    </message>
    <message>
        <source>message 3</source>
        <translation>message 3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>À</translation>
    </message>
    <message>
        <source>The address is too long. The message was not sent.</source>
        <translation>L’adresse est trop longue. Le message n’a pas été envoyé.</translation>
    </message>
    <message>
        <source>The text is too long. The message was not sent.</source>
        <translation>Le texte est trop long. Le message n’a pas été envoyé.</translation>
    </message>
    <message>
        <source>There is no connection. The message was not sent.</source>
        <translation>Il n’y a pas de connexion. Le message n’a pas été envoyé.</translation>
    </message>
    <message>
        <source>The message could not be sent.</source>
        <translation>Le message n’a pas pu être envoyé.</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>historique des versions</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The check for a new version failed:
%1</source>
        <translation>La recherche d’une nouvelle version a échoué :
%1</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version.</source>
        <translation>%1 %2 est la version la plus récente.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Une version plus récente de %1 est disponible : %2
%3
Historique des versions depuis votre version %4 :</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Une version plus récente de %1 est disponible : %2
Historique des versions depuis votre version %3 :</translation>
    </message>
    <message>
        <source>The download address is not a secure web address and is not opened:
%1</source>
        <translation>L’adresse de téléchargement n’est pas une adresse web sécurisée et n’est pas ouverte :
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
        <translation type="unfinished">Impossible de démarrer l’envoi</translation>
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
