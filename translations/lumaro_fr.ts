<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>APIError</name>
    <message>
        <source>The server&apos;s answer is larger than 16 MiB and was refused</source>
        <translation>La réponse du serveur dépasse 16 Mio et a été refusée</translation>
    </message>
    <message>
        <source>The connection closed before the whole answer arrived</source>
        <translation>La connexion s&apos;est fermée avant que la réponse arrive en entier</translation>
    </message>
    <message>
        <source>Server error: %1</source>
        <translation>Erreur du serveur : %1</translation>
    </message>
    <message>
        <source>Invalid URL</source>
        <translation>Adresse non valide</translation>
    </message>
    <message>
        <source>Invalid server response</source>
        <translation>Réponse du serveur non valide</translation>
    </message>
    <message>
        <source>Session expired, please sign in again</source>
        <translation>La session a expiré, veuillez vous reconnecter</translation>
    </message>
    <message>
        <source>The connection closed before the service answered; the change may or may not have been applied.</source>
        <translation>La connexion s&apos;est fermée avant la réponse du service ; la modification a peut-être été appliquée, peut-être pas.</translation>
    </message>
    <message>
        <source>The service did not answer in time; the change may or may not have been applied.</source>
        <translation>Le service n&apos;a pas répondu à temps ; la modification a peut-être été appliquée, peut-être pas.</translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read; the change may or may not have been applied.</source>
        <translation>La réponse du service est illisible ; la modification a peut-être été appliquée, peut-être pas.</translation>
    </message>
    <message>
        <source>The service did not answer in time</source>
        <translation>Le service n&apos;a pas répondu à temps</translation>
    </message>
    <message>
        <source>The service sent the request on to another host (%1); it was not followed, so nothing was sent there.</source>
        <translation>Le service a renvoyé la demande vers un autre serveur (%1) ; Lumaro ne l&apos;a pas suivie, rien n&apos;y a été envoyé.</translation>
    </message>
    <message>
        <source>The server&apos;s answer is empty</source>
        <translation>La réponse du serveur est vide</translation>
    </message>
    <message>
        <source>The server&apos;s answer is nested too deeply</source>
        <translation>La réponse du serveur est trop imbriquée</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON (at byte %1)</source>
        <translation>La réponse du serveur n&apos;est pas du JSON valide (à l&apos;octet %1)</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON</source>
        <translation>La réponse du serveur n&apos;est pas du JSON valide</translation>
    </message>
</context>
<context>
    <name>AboutSheet</name>
    <message>
        <source>About Lumaro</source>
        <translation>À propos de Lumaro</translation>
    </message>
    <message>
        <source>Lumaro</source>
        <extracomment>The product&apos;s name.</extracomment>
        <translation>Lumaro</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>© 2026 Lumaro. All rights reserved.
The embedded Material Icons font is © Google LLC, under the Apache License 2.0.</source>
        <translation>© 2026 Lumaro. Tous droits réservés.
La police intégrée Material Icons est © Google LLC, sous licence Apache 2.0.</translation>
    </message>
</context>
<context>
    <name>Activities</name>
    <message>
        <source>Activity not added: %1</source>
        <translation>Activité non ajoutée : %1</translation>
    </message>
    <message>
        <source>Activity not turned off: %1</source>
        <translation>Activité non désactivée : %1</translation>
    </message>
    <message>
        <source>Activity not turned on: %1</source>
        <translation>Activité non activée : %1</translation>
    </message>
    <message>
        <source>Activity not deleted: %1</source>
        <translation>Activité non supprimée : %1</translation>
    </message>
</context>
<context>
    <name>ActivitiesSection</name>
    <message>
        <source>Scheduled Activities</source>
        <translation>Activités planifiées</translation>
    </message>
    <message>
        <source>Add Activity</source>
        <translation>Ajouter une activité</translation>
    </message>
    <message>
        <source>No activities yet</source>
        <translation>Aucune activité pour l&apos;instant</translation>
    </message>
</context>
<context>
    <name>ActivityListModel</name>
    <message>
        <source>%1 %2–%3, ends next day  ±%4m</source>
        <extracomment>An activity: short weekday, start, end, minutes of buffer (&quot;Mon 16:00–17:00 ±10m&quot;).</extracomment>
        <translation>%1 %2–%3, finit le lendemain  ±%4 min</translation>
    </message>
    <message>
        <source>%1 %2–%3  ±%4m</source>
        <translation>%1 %2–%3  ±%4 min</translation>
    </message>
</context>
<context>
    <name>ActivityRow</name>
    <message>
        <source>Activity %1</source>
        <translation>Activité %1</translation>
    </message>
    <message>
        <source>Delete activity %1</source>
        <translation>Supprimer l&apos;activité %1</translation>
    </message>
</context>
<context>
    <name>AddActivityView</name>
    <message>
        <source>New Activity</source>
        <translation>Nouvelle activité</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>English</source>
        <extracomment>An example of an activity&apos;s name: a school subject or a lesson.</extracomment>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>Activity name</source>
        <translation>Nom de l&apos;activité</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Day, %1</source>
        <translation>Jour, %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Horaire</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Activity start</source>
        <translation>Début de l&apos;activité</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>ends next day</source>
        <translation>finit le lendemain</translation>
    </message>
    <message>
        <source>Activity end, next day</source>
        <translation>Fin de l&apos;activité, le lendemain</translation>
    </message>
    <message>
        <source>Activity end</source>
        <translation>Fin de l&apos;activité</translation>
    </message>
    <message>
        <source>Buffer (minutes)</source>
        <translation>Marge (minutes)</translation>
    </message>
    <message numerus="yes">
        <source>Before: %n min</source>
        <translation>
            <numerusform>Avant : %n min</numerusform>
            <numerusform>Avant : %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer before, %n minutes</source>
        <translation>
            <numerusform>Marge avant, %n minute</numerusform>
            <numerusform>Marge avant, %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>After: %n min</source>
        <translation>
            <numerusform>Après : %n min</numerusform>
            <numerusform>Après : %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer after, %n minutes</source>
        <translation>
            <numerusform>Marge après, %n minute</numerusform>
            <numerusform>Marge après, %n minutes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddDeviceView</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>New Device</source>
        <translation>Nouvel appareil</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Enter the Mac name and child&apos;s name</source>
        <translation>Saisissez le nom du Mac et le prénom de l&apos;enfant</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>Alex&apos;s MacBook</source>
        <extracomment>An example of a computer&apos;s name, with a child&apos;s first name.</extracomment>
        <translation>MacBook d&apos;Alex</translation>
    </message>
    <message>
        <source>Child&apos;s name</source>
        <translation>Prénom de l&apos;enfant</translation>
    </message>
    <message>
        <source>Alex</source>
        <extracomment>An example of a child&apos;s first name.</extracomment>
        <translation>Alex</translation>
    </message>
    <message>
        <source>Device created!</source>
        <translation>Appareil créé !</translation>
    </message>
    <message>
        <source>Use this token when installing the agent on the child&apos;s Mac:</source>
        <translation>Utilisez ce jeton pour installer l&apos;agent sur le Mac de l&apos;enfant :</translation>
    </message>
    <message>
        <source>Copy Token</source>
        <translation>Copier le jeton</translation>
    </message>
    <message>
        <source>Agent Installation</source>
        <translation>Installation de l&apos;agent</translation>
    </message>
    <message>
        <source>Run on the child&apos;s Mac:</source>
        <translation>À exécuter sur le Mac de l&apos;enfant :</translation>
    </message>
</context>
<context>
    <name>AuthViewModel</name>
    <message>
        <source>This server address will be used until Lumaro quits, but it will not be remembered: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Cette adresse de serveur servira jusqu&apos;à la fermeture de Lumaro, mais ne sera pas retenue : le trousseau du système ne l&apos;a pas enregistrée (il est peut-être verrouillé ou absent).</translation>
    </message>
    <message>
        <source>This sign-in will not be remembered after Lumaro quits: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Cette connexion ne sera pas retenue après la fermeture de Lumaro : le trousseau du système ne l&apos;a pas enregistrée (il est peut-être verrouillé ou absent).</translation>
    </message>
</context>
<context>
    <name>BonusGrant</name>
    <message>
        <source>Bonus not granted: %1</source>
        <translation>Temps bonus non accordé : %1</translation>
    </message>
</context>
<context>
    <name>BonusSection</name>
    <message>
        <source>Give Bonus Time</source>
        <translation>Accorder du temps bonus</translation>
    </message>
    <message>
        <source>Temporarily unlock without changing the daily limit. The bonus does not count toward used time.</source>
        <translation>Débloque temporairement sans changer la limite quotidienne. Le temps bonus ne compte pas dans le temps utilisé.</translation>
    </message>
    <message numerus="yes">
        <source>+%n min</source>
        <translation>
            <numerusform>+%n min</numerusform>
            <numerusform>+%n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Give %n minutes bonus</source>
        <translation>
            <numerusform>Accorder %n minute de temps bonus</numerusform>
            <numerusform>Accorder %n minutes de temps bonus</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Countdown</name>
    <message>
        <source>Valid for %1</source>
        <extracomment>How long the unlock code still works, as minutes:seconds.</extracomment>
        <translation>Valable %1</translation>
    </message>
    <message>
        <source>Bonus active — %1 remaining</source>
        <extracomment>The bonus time left, as minutes:seconds.</extracomment>
        <translation>Temps bonus actif — encore %1</translation>
    </message>
</context>
<context>
    <name>DeleteDeviceDialog</name>
    <message>
        <source>Delete “%1”?</source>
        <translation>Supprimer «&#xa0;%1&#xa0;»&#xa0;?</translation>
    </message>
    <message>
        <source>It is removed from your account, and its computer stops following the rules you set here.</source>
        <translation>Il est retiré de votre compte, et son ordinateur ne suit plus les règles que vous fixez ici.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>Supprimer %1</translation>
    </message>
</context>
<context>
    <name>Delivery</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>%1 : en attente de connexion</translation>
    </message>
    <message>
        <source>%1 has never connected; your changes apply when it connects</source>
        <translation>%1 ne s&apos;est encore jamais connecté ; vos modifications s&apos;appliqueront dès sa connexion</translation>
    </message>
    <message>
        <source>%1 is offline (last seen %2); your changes apply when it connects</source>
        <translation>%1 est hors ligne (vu pour la dernière fois %2) ; vos modifications s&apos;appliqueront dès sa connexion</translation>
    </message>
    <message>
        <source>Checked in after your change</source>
        <translation>S&apos;est connecté après votre modification</translation>
    </message>
    <message>
        <source>Checked in after your change at %1</source>
        <translation>S&apos;est connecté à %1, après votre modification</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>+15 min</source>
        <translation>+15 min</translation>
    </message>
    <message numerus="yes">
        <source>%n more minutes for %1</source>
        <translation>
            <numerusform>%n minute de plus pour %1</numerusform>
            <numerusform>%n minutes de plus pour %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The bonus on %1 runs until %2.</source>
        <translation>Le temps bonus sur %1 dure jusqu&apos;à %2.</translation>
    </message>
    <message>
        <source>The bonus on %1 has been granted.</source>
        <translation>Le temps bonus sur %1 a été accordé.</translation>
    </message>
    <message>
        <source>The bonus was not granted</source>
        <translation>Le temps bonus n&apos;a pas été accordé</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A computer&apos;s name, then why the bonus failed.</extracomment>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>DesktopSession</name>
    <message>
        <source>Lumaro keeps running</source>
        <translation>Lumaro reste ouvert</translation>
    </message>
    <message>
        <source>Lumaro keeps watch in the tray. Choose Quit in its menu to end it.</source>
        <translation>Lumaro veille dans la zone de notification. Choisissez Quitter dans son menu pour le fermer.</translation>
    </message>
</context>
<context>
    <name>DesktopSheet</name>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>never</source>
        <extracomment>How long ago a computer was last seen: it never was.</extracomment>
        <translation>jamais</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>à l&apos;instant</translation>
    </message>
    <message numerus="yes">
        <source>%n min ago</source>
        <translation>
            <numerusform>il y a %n min</numerusform>
            <numerusform>il y a %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hr ago</source>
        <translation>
            <numerusform>il y a %n h</numerusform>
            <numerusform>il y a %n h</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceDetailView</name>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Se reconnecter</translation>
    </message>
</context>
<context>
    <name>DeviceDetailViewModel</name>
    <message>
        <source>Device not renamed: %1</source>
        <translation>Appareil non renommé : %1</translation>
    </message>
    <message>
        <source>Device not renamed yet; it is sent again by itself: %1</source>
        <translation>Appareil pas encore renommé ; la modification sera renvoyée automatiquement : %1</translation>
    </message>
</context>
<context>
    <name>DeviceInfoSection</name>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>Renommer l&apos;appareil</translation>
    </message>
    <message>
        <source>Child</source>
        <translation>Enfant</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <translation>Vu pour la dernière fois</translation>
    </message>
    <message>
        <source>Agent Version</source>
        <translation>Version de l&apos;agent</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>Setup String</source>
        <translation>Code de configuration</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy setup string</source>
        <translation>Copier le code de configuration</translation>
    </message>
</context>
<context>
    <name>DeviceRow</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>%1 : en attente de connexion</translation>
    </message>
</context>
<context>
    <name>DevicesListView</name>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Préférences…</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Ctrl+,</source>
        <translation>Ctrl+,</translation>
    </message>
    <message>
        <source>About Lumaro</source>
        <translation>À propos de Lumaro</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Ajouter un appareil</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Filter by device or child (Ctrl+F)</source>
        <translation>Filtrer par appareil ou enfant (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter devices</source>
        <translation>Filtrer les appareils</translation>
    </message>
    <message>
        <source>Open %1, online</source>
        <translation>Ouvrir %1, en ligne</translation>
    </message>
    <message>
        <source>Open %1, offline</source>
        <translation>Ouvrir %1, hors ligne</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>Supprimer l&apos;appareil</translation>
    </message>
    <message>
        <source>No Devices</source>
        <translation>Aucun appareil</translation>
    </message>
    <message>
        <source>Add your child&apos;s Mac to start monitoring</source>
        <translation>Ajoutez le Mac de votre enfant pour commencer le suivi</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Filter Devices</source>
        <translation>Filtrer les appareils</translation>
    </message>
    <message>
        <source>waiting for it to check in</source>
        <translation>en attente de sa connexion</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
</context>
<context>
    <name>DowntimeSection</name>
    <message>
        <source>Downtime</source>
        <translation>Temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Reset weekdays downtime</source>
        <translation>Rétablir le temps d&apos;arrêt en semaine</translation>
    </message>
    <message>
        <source>Reset weekends downtime</source>
        <translation>Rétablir le temps d&apos;arrêt le week-end</translation>
    </message>
    <message>
        <source>Reset downtime</source>
        <translation>Rétablir le temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Computer is locked during this time</source>
        <translation>L&apos;ordinateur est verrouillé pendant ce temps</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Default downtime start</source>
        <translation>Début du temps d&apos;arrêt par défaut</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Default downtime end</source>
        <translation>Fin du temps d&apos;arrêt par défaut</translation>
    </message>
    <message>
        <source>Weekdays (Mon–Fri)</source>
        <translation>En semaine (lun.–ven.)</translation>
    </message>
    <message>
        <source>Weekdays downtime start</source>
        <translation>Début du temps d&apos;arrêt en semaine</translation>
    </message>
    <message>
        <source>Weekdays downtime end</source>
        <translation>Fin du temps d&apos;arrêt en semaine</translation>
    </message>
    <message>
        <source>Weekends (Sat–Sun)</source>
        <translation>Week-end (sam.–dim.)</translation>
    </message>
    <message>
        <source>Weekends downtime start</source>
        <translation>Début du temps d&apos;arrêt le week-end</translation>
    </message>
    <message>
        <source>Weekends downtime end</source>
        <translation>Fin du temps d&apos;arrêt le week-end</translation>
    </message>
</context>
<context>
    <name>EditDeviceNameView</name>
    <message>
        <source>Edit Device</source>
        <translation>Modifier l&apos;appareil</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>Child Name</source>
        <translation>Prénom de l&apos;enfant</translation>
    </message>
    <message>
        <source>Child name</source>
        <translation>Prénom de l&apos;enfant</translation>
    </message>
</context>
<context>
    <name>EditStatus</name>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>Non enregistré</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Retry saving %1</source>
        <translation>Réessayer d&apos;enregistrer %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Non enregistré : %1</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Discard changes to %1</source>
        <translation>Abandonner les modifications de %1</translation>
    </message>
    <message>
        <source>Not saved yet, sent again by itself: %1</source>
        <translation>Pas encore enregistré, renvoyé automatiquement : %1</translation>
    </message>
</context>
<context>
    <name>ErrorBanner</name>
    <message>
        <source>Sign In Again</source>
        <translation>Se reconnecter</translation>
    </message>
    <message>
        <source>Dismiss error</source>
        <translation>Fermer le message d&apos;erreur</translation>
    </message>
</context>
<context>
    <name>ErrorState</name>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Can&apos;t reach the service</source>
        <translation>Le service est injoignable</translation>
    </message>
</context>
<context>
    <name>FormSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Fermer sans enregistrer</translation>
    </message>
</context>
<context>
    <name>Freshness</name>
    <message>
        <source>Updated %1</source>
        <translation>Mis à jour : %1</translation>
    </message>
</context>
<context>
    <name>IconButton</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>LoadErrorView</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Se reconnecter</translation>
    </message>
</context>
<context>
    <name>Locale</name>
    <message>
        <source>en</source>
        <extracomment>The locale this catalogue is written for, as a code: &quot;de&quot;, &quot;fr&quot;, &quot;es&quot;.</extracomment>
        <translation>fr</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Lumaro</source>
        <extracomment>The product&apos;s name.</extracomment>
        <translation>Lumaro</translation>
    </message>
    <message>
        <source>Parental controls for macOS</source>
        <translation>Contrôle parental pour macOS</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>Créer un compte</translation>
    </message>
    <message>
        <source>Server Settings</source>
        <translation>Réglages du serveur</translation>
    </message>
    <message>
        <source>Server URL</source>
        <translation>Adresse du serveur</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save server URL</source>
        <translation>Enregistrer l&apos;adresse du serveur</translation>
    </message>
</context>
<context>
    <name>LumaroWindow</name>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>MinuteSteps</name>
    <message>
        <source>1 minute</source>
        <translation>1 minute</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 heure</translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Hours and minutes read out: &quot;2 hours 30 minutes&quot;.</extracomment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>MinutesStepper</name>
    <message>
        <source>%1, %2</source>
        <extracomment>A control&apos;s name, then its value read out: &quot;Weekdays limit, 2 hours&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>NavigationStack</name>
    <message>
        <source>Select a device to see and change its rules</source>
        <translation>Sélectionnez un appareil pour voir et modifier ses règles</translation>
    </message>
</context>
<context>
    <name>PolicyEditor</name>
    <message>
        <source>Waiting for connection</source>
        <translation>En attente de connexion</translation>
    </message>
    <message>
        <source>Waiting for the service</source>
        <translation>En attente du service</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for connection · next try in %n s</source>
        <extracomment>%n counts seconds until the change is sent again.</extracomment>
        <translation>
            <numerusform>En attente de connexion · nouvel essai dans %n s</numerusform>
            <numerusform>En attente de connexion · nouvel essai dans %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the service · next try in %n s</source>
        <translation>
            <numerusform>En attente du service · nouvel essai dans %n s</numerusform>
            <numerusform>En attente du service · nouvel essai dans %n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyEdits</name>
    <message>
        <source>1 change is not saved.</source>
        <translation>1 modification n&apos;est pas enregistrée.</translation>
    </message>
    <message numerus="yes">
        <source>%n changes are not saved.</source>
        <translation>
            <numerusform>%n modification n&apos;est pas enregistrée.</numerusform>
            <numerusform>%n modifications ne sont pas enregistrées.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyField</name>
    <message>
        <source>Downtime</source>
        <translation>Temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Downtime start</source>
        <translation>Début du temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Downtime end</source>
        <translation>Fin du temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Weekday downtime start</source>
        <translation>Début du temps d&apos;arrêt en semaine</translation>
    </message>
    <message>
        <source>Weekday downtime end</source>
        <translation>Fin du temps d&apos;arrêt en semaine</translation>
    </message>
    <message>
        <source>Weekend downtime start</source>
        <translation>Début du temps d&apos;arrêt le week-end</translation>
    </message>
    <message>
        <source>Weekend downtime end</source>
        <translation>Fin du temps d&apos;arrêt le week-end</translation>
    </message>
    <message>
        <source>Screen time</source>
        <translation>Temps d&apos;écran</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Limite en semaine</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Limite le week-end</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Lumaro could not be set to start at login: %1</source>
        <translation>Lumaro n&apos;a pas pu être réglé pour s&apos;ouvrir à la connexion : %1</translation>
    </message>
    <message>
        <source>Lumaro could not stop starting at login: %1 cannot be removed.</source>
        <translation>Lumaro continuera de s&apos;ouvrir à la connexion : impossible de supprimer %1.</translation>
    </message>
</context>
<context>
    <name>PreferencesSheet</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>80% of today&apos;s limit</source>
        <translation>80 % de la limite du jour</translation>
    </message>
    <message>
        <source>Most of the day&apos;s screen time is used</source>
        <translation>La plus grande partie du temps d&apos;écran du jour est utilisée</translation>
    </message>
    <message>
        <source>Limit reached</source>
        <translation>Limite atteinte</translation>
    </message>
    <message>
        <source>With a button that grants 15 more minutes</source>
        <translation>Avec un bouton qui accorde 15 minutes de plus</translation>
    </message>
    <message>
        <source>Back online</source>
        <translation>De nouveau en ligne</translation>
    </message>
    <message>
        <source>A computer returns after more than an hour away</source>
        <translation>Un ordinateur revient après plus d&apos;une heure d&apos;absence</translation>
    </message>
    <message>
        <source>Silent computer</source>
        <translation>Ordinateur silencieux</translation>
    </message>
    <message>
        <source>Not seen for %1 hours</source>
        <translation>Pas vu depuis %1 heures</translation>
    </message>
    <message>
        <source>After %1 hours</source>
        <translation>Après %1 heures</translation>
    </message>
    <message>
        <source>Silent after %1 hours</source>
        <translation>Silencieux après %1 heures</translation>
    </message>
    <message>
        <source>Bonus ended</source>
        <translation>Temps bonus terminé</translation>
    </message>
    <message>
        <source>When bonus time runs out</source>
        <translation>Quand le temps bonus prend fin</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>Keep running in the tray</source>
        <translation>Rester dans la zone de notification</translation>
    </message>
    <message>
        <source>Closing the window keeps watch in the background</source>
        <translation>Après la fermeture de la fenêtre, Lumaro veille en arrière-plan</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Ouvrir à la connexion</translation>
    </message>
    <message>
        <source>Hidden in the tray until opened</source>
        <translation>Caché dans la zone de notification jusqu&apos;à son ouverture</translation>
    </message>
    <message>
        <source>Opens Lumaro when you log in</source>
        <translation>Ouvre Lumaro quand vous vous connectez</translation>
    </message>
</context>
<context>
    <name>Presentation</name>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
</context>
<context>
    <name>ProminentButton</name>
    <message>
        <source>Working</source>
        <translation>En cours</translation>
    </message>
</context>
<context>
    <name>ScreenTimeSection</name>
    <message>
        <source>Screen Time</source>
        <translation>Temps d&apos;écran</translation>
    </message>
    <message>
        <source>Time Limit</source>
        <translation>Limite de temps</translation>
    </message>
    <message>
        <source>Max per day outside downtime</source>
        <translation>Maximum par jour hors temps d&apos;arrêt</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>En semaine</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Limite en semaine</translation>
    </message>
    <message>
        <source>Weekends</source>
        <translation>Week-end</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Limite le week-end</translation>
    </message>
    <message>
        <source>Remove weekend limit</source>
        <translation>Supprimer la limite du week-end</translation>
    </message>
    <message>
        <source>Per day overrides</source>
        <translation>Exceptions par jour</translation>
    </message>
    <message>
        <source>Remove %1 override</source>
        <translation>Supprimer l&apos;exception (%1)</translation>
    </message>
    <message>
        <source>%1 limit</source>
        <translation>Limite (%1)</translation>
    </message>
</context>
<context>
    <name>StaleNote</name>
    <message>
        <source>%1 ·</source>
        <translation>%1 ·</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Retry, %1</source>
        <translation>Réessayer, %1</translation>
    </message>
</context>
<context>
    <name>TimeField</name>
    <message>
        <source>%1 hour</source>
        <extracomment>A time field&apos;s hour part, after the field&apos;s name: &quot;Activity start hour&quot;.</extracomment>
        <translation>%1, heure</translation>
    </message>
    <message>
        <source>%1 minute</source>
        <extracomment>A time field&apos;s minute part, after the field&apos;s name: &quot;Activity start minute&quot;.</extracomment>
        <translation>%1, minute</translation>
    </message>
</context>
<context>
    <name>TodayCard</name>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
</context>
<context>
    <name>TodaySummary</name>
    <message>
        <source>No limit</source>
        <translation>Sans limite</translation>
    </message>
    <message>
        <source>of %1</source>
        <extracomment>Under the time used today: &quot;of 2h 0m&quot;.</extracomment>
        <translation>sur %1</translation>
    </message>
    <message>
        <source>%1 used today, no limit</source>
        <translation>%1 utilisées aujourd&apos;hui, sans limite</translation>
    </message>
    <message>
        <source>%1 used of %2 today, %3%</source>
        <extracomment>Read out: time used, the limit, the share of it used (&quot;1h 0m used of 2h 0m today, 50%&quot;).</extracomment>
        <translation>%1 utilisées sur %2 aujourd&apos;hui, %3 %</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 sur %3</translation>
    </message>
    <message>
        <source>%1 — %2 today</source>
        <translation>%1 — %2 aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Open Lumaro</source>
        <translation>Ouvrir Lumaro</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Préférences…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>UndoHistory</name>
    <message>
        <source>%1 limit</source>
        <translation>Limite du %1</translation>
    </message>
    <message>
        <source>%1 changed on %2</source>
        <translation>Modification sur %2 : %1</translation>
    </message>
    <message numerus="yes">
        <source>%n settings changed on %1</source>
        <translation>
            <numerusform>%n réglage modifié sur %1</numerusform>
            <numerusform>%n réglages modifiés sur %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Child of %1 renamed to %2</source>
        <translation>Nom de l&apos;enfant sur %1 changé en %2</translation>
    </message>
    <message>
        <source>%1 renamed to %2</source>
        <translation>%1 renommé en %2</translation>
    </message>
    <message>
        <source>Activity %1 deleted on %2</source>
        <translation>Activité %1 supprimée sur %2</translation>
    </message>
    <message>
        <source>Not undone: %1</source>
        <translation>Annulation impossible : %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Annulé : %1</translation>
    </message>
</context>
<context>
    <name>UndoNotice</name>
    <message>
        <source>Undoing…</source>
        <translation>Annulation…</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Annuler : %1</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>UnlockCodeSection</name>
    <message>
        <source>Unlock Code</source>
        <translation>Code de déverrouillage</translation>
    </message>
    <message>
        <source>Tell this code to your child — unlocks for 5 minutes</source>
        <translation>Donnez ce code à votre enfant — il débloque pendant 5 minutes</translation>
    </message>
    <message>
        <source>Unlock code %1, click to copy</source>
        <translation>Code de déverrouillage %1, cliquez pour copier</translation>
    </message>
    <message>
        <source>Click to copy</source>
        <translation>Cliquez pour copier</translation>
    </message>
    <message>
        <source>Secret not configured</source>
        <translation>Secret non configuré</translation>
    </message>
</context>
<context>
    <name>UnsavedChangesDialog</name>
    <message>
        <source>Saving changes…</source>
        <translation>Enregistrement des modifications…</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Quitter sans enregistrer ?</translation>
    </message>
    <message>
        <source>%1 The service could not be reached to save them.</source>
        <translation>%1 Le service était injoignable pour les enregistrer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <translation>Quitter quand même</translation>
    </message>
</context>
<context>
    <name>UsageChartModel</name>
    <message>
        <source>No limit</source>
        <translation>Sans limite</translation>
    </message>
    <message>
        <source>Limit: %1–%2</source>
        <translation>Limite : %1–%2</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Limite : %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A chart column read out: weekday, time used.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, %2, over the %3 limit</source>
        <translation>%1, %2, au-delà de la limite de %3</translation>
    </message>
    <message>
        <source>%1, %2, within the %3 limit</source>
        <translation>%1, %2, dans la limite de %3</translation>
    </message>
</context>
<context>
    <name>UsageEntry</name>
    <message>
        <source>ddd, d</source>
        <extracomment>A usage chart day&apos;s label as a QDate format: short weekday and day of the month (&quot;Mon, 3&quot;).</extracomment>
        <translation>ddd d</translation>
    </message>
    <message>
        <source>%1%2h %3m</source>
        <extracomment>A duration: sign (or nothing), hours, minutes (&quot;1h 30m&quot;).</extracomment>
        <translation>%1%2 h %3 min</translation>
    </message>
    <message>
        <source>%1%2m</source>
        <extracomment>A duration under an hour: sign (or nothing), minutes (&quot;45m&quot;).</extracomment>
        <translation>%1%2 min</translation>
    </message>
</context>
<context>
    <name>UsageHistorySection</name>
    <message>
        <source>This Week</source>
        <translation>Cette semaine</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Aucune donnée</translation>
    </message>
</context>
<context>
    <name>Watcher</name>
    <message>
        <source>The devices could not be checked.</source>
        <translation>Impossible de vérifier les appareils.</translation>
    </message>
    <message>
        <source>%1 is online again</source>
        <translation>%1 est de nouveau en ligne</translation>
    </message>
    <message>
        <source>It had not been seen for an hour.</source>
        <translation>Il n&apos;avait pas été vu depuis une heure.</translation>
    </message>
    <message numerus="yes">
        <source>It had not been seen for %n hours.</source>
        <translation>
            <numerusform>Il n&apos;avait pas été vu depuis %n heure.</numerusform>
            <numerusform>Il n&apos;avait pas été vu depuis %n heures.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not been seen for an hour</source>
        <translation>%1 n&apos;a pas été vu depuis une heure</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not been seen for %n hours</source>
        <translation>
            <numerusform>%1 n&apos;a pas été vu depuis %n heure</numerusform>
            <numerusform>%1 n&apos;a pas été vu depuis %n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>It was last seen %1.</source>
        <translation>Vu pour la dernière fois : %1.</translation>
    </message>
    <message>
        <source>The bonus time on %1 has ended</source>
        <translation>Le temps bonus sur %1 est terminé</translation>
    </message>
    <message>
        <source>%1 is back to today&apos;s limit.</source>
        <translation>%1 revient à la limite du jour.</translation>
    </message>
    <message>
        <source>%1 has reached today&apos;s screen-time limit</source>
        <translation>%1 a atteint la limite de temps d&apos;écran du jour</translation>
    </message>
    <message>
        <source>%1 used of %2 on %3.</source>
        <translation>Sur %3 : %1 utilisées sur %2.</translation>
    </message>
    <message>
        <source>%1 has used 80% of today&apos;s screen time</source>
        <translation>%1 a utilisé 80 % du temps d&apos;écran du jour</translation>
    </message>
</context>
</TS>
