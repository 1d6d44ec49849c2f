<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>APIError</name>
    <message>
        <source>The server&apos;s answer is larger than 16 MiB and was refused</source>
        <translation>Die Antwort des Servers ist größer als 16 MiB und wurde abgelehnt</translation>
    </message>
    <message>
        <source>The connection closed before the whole answer arrived</source>
        <translation>Die Verbindung wurde getrennt, bevor die ganze Antwort ankam</translation>
    </message>
    <message>
        <source>Server error: %1</source>
        <translation>Serverfehler: %1</translation>
    </message>
    <message>
        <source>Invalid URL</source>
        <translation>Ungültige Adresse</translation>
    </message>
    <message>
        <source>Invalid server response</source>
        <translation>Ungültige Antwort des Servers</translation>
    </message>
    <message>
        <source>Session expired, please sign in again</source>
        <translation>Die Sitzung ist abgelaufen, bitte melden Sie sich erneut an</translation>
    </message>
    <message>
        <source>The connection closed before the service answered; the change may or may not have been applied.</source>
        <translation>Die Verbindung wurde getrennt, bevor der Dienst antwortete; die Änderung wurde vielleicht übernommen, vielleicht auch nicht.</translation>
    </message>
    <message>
        <source>The service did not answer in time; the change may or may not have been applied.</source>
        <translation>Der Dienst hat nicht rechtzeitig geantwortet; die Änderung wurde vielleicht übernommen, vielleicht auch nicht.</translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read; the change may or may not have been applied.</source>
        <translation>Die Antwort des Dienstes war nicht lesbar; die Änderung wurde vielleicht übernommen, vielleicht auch nicht.</translation>
    </message>
    <message>
        <source>The service did not answer in time</source>
        <translation>Der Dienst hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>The service sent the request on to another host (%1); it was not followed, so nothing was sent there.</source>
        <translation>Der Dienst hat die Anfrage an einen anderen Server (%1) weitergeleitet; Lumaro ist ihr nicht gefolgt, dorthin wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The server&apos;s answer is empty</source>
        <translation>Die Antwort des Servers ist leer</translation>
    </message>
    <message>
        <source>The server&apos;s answer is nested too deeply</source>
        <translation>Die Antwort des Servers ist zu tief verschachtelt</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON (at byte %1)</source>
        <translation>Die Antwort des Servers ist kein gültiges JSON (bei Byte %1)</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON</source>
        <translation>Die Antwort des Servers ist kein gültiges JSON</translation>
    </message>
</context>
<context>
    <name>AboutSheet</name>
    <message>
        <source>About Lumaro</source>
        <translation>Über Lumaro</translation>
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
        <translation>Dienst</translation>
    </message>
    <message>
        <source>© 2026 Lumaro. All rights reserved.
The embedded Material Icons font is © Google LLC, under the Apache License 2.0.</source>
        <translation>© 2026 Lumaro. Alle Rechte vorbehalten.
Die eingebettete Schrift Material Icons ist © Google LLC, unter der Apache-Lizenz 2.0.</translation>
    </message>
</context>
<context>
    <name>Activities</name>
    <message>
        <source>Activity not added: %1</source>
        <translation>Aktivität nicht hinzugefügt: %1</translation>
    </message>
    <message>
        <source>Activity not turned off: %1</source>
        <translation>Aktivität nicht ausgeschaltet: %1</translation>
    </message>
    <message>
        <source>Activity not turned on: %1</source>
        <translation>Aktivität nicht eingeschaltet: %1</translation>
    </message>
    <message>
        <source>Activity not deleted: %1</source>
        <translation>Aktivität nicht gelöscht: %1</translation>
    </message>
</context>
<context>
    <name>ActivitiesSection</name>
    <message>
        <source>Scheduled Activities</source>
        <translation>Geplante Aktivitäten</translation>
    </message>
    <message>
        <source>Add Activity</source>
        <translation>Aktivität hinzufügen</translation>
    </message>
    <message>
        <source>No activities yet</source>
        <translation>Noch keine Aktivitäten</translation>
    </message>
</context>
<context>
    <name>ActivityListModel</name>
    <message>
        <source>%1 %2–%3, ends next day  ±%4m</source>
        <extracomment>An activity: short weekday, start, end, minutes of buffer (&quot;Mon 16:00–17:00 ±10m&quot;).</extracomment>
        <translation>%1 %2–%3, endet am Folgetag  ±%4 min</translation>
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
        <translation>Aktivität %1</translation>
    </message>
    <message>
        <source>Delete activity %1</source>
        <translation>Aktivität %1 löschen</translation>
    </message>
</context>
<context>
    <name>AddActivityView</name>
    <message>
        <source>New Activity</source>
        <translation>Neue Aktivität</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>English</source>
        <extracomment>An example of an activity&apos;s name: a school subject or a lesson.</extracomment>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Activity name</source>
        <translation>Name der Aktivität</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Day, %1</source>
        <translation>Tag, %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Activity start</source>
        <translation>Beginn der Aktivität</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>ends next day</source>
        <translation>endet am Folgetag</translation>
    </message>
    <message>
        <source>Activity end, next day</source>
        <translation>Ende der Aktivität, am Folgetag</translation>
    </message>
    <message>
        <source>Activity end</source>
        <translation>Ende der Aktivität</translation>
    </message>
    <message>
        <source>Buffer (minutes)</source>
        <translation>Puffer (Minuten)</translation>
    </message>
    <message numerus="yes">
        <source>Before: %n min</source>
        <translation>
            <numerusform>Vorher: %n min</numerusform>
            <numerusform>Vorher: %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer before, %n minutes</source>
        <translation>
            <numerusform>Puffer vorher, %n Minute</numerusform>
            <numerusform>Puffer vorher, %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>After: %n min</source>
        <translation>
            <numerusform>Nachher: %n min</numerusform>
            <numerusform>Nachher: %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer after, %n minutes</source>
        <translation>
            <numerusform>Puffer nachher, %n Minute</numerusform>
            <numerusform>Puffer nachher, %n Minuten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddDeviceView</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>New Device</source>
        <translation>Neues Gerät</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Enter the Mac name and child&apos;s name</source>
        <translation>Geben Sie den Namen des Macs und den Namen des Kindes ein</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Alex&apos;s MacBook</source>
        <extracomment>An example of a computer&apos;s name, with a child&apos;s first name.</extracomment>
        <translation>MacBook von Alex</translation>
    </message>
    <message>
        <source>Child&apos;s name</source>
        <translation>Name des Kindes</translation>
    </message>
    <message>
        <source>Alex</source>
        <extracomment>An example of a child&apos;s first name.</extracomment>
        <translation>Alex</translation>
    </message>
    <message>
        <source>Device created!</source>
        <translation>Gerät erstellt!</translation>
    </message>
    <message>
        <source>Use this token when installing the agent on the child&apos;s Mac:</source>
        <translation>Verwenden Sie diesen Token, wenn Sie den Agenten auf dem Mac des Kindes installieren:</translation>
    </message>
    <message>
        <source>Copy Token</source>
        <translation>Token kopieren</translation>
    </message>
    <message>
        <source>Agent Installation</source>
        <translation>Installation des Agenten</translation>
    </message>
    <message>
        <source>Run on the child&apos;s Mac:</source>
        <translation>Auf dem Mac des Kindes ausführen:</translation>
    </message>
</context>
<context>
    <name>AuthViewModel</name>
    <message>
        <source>This server address will be used until Lumaro quits, but it will not be remembered: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Diese Serveradresse gilt, bis Lumaro beendet wird, wird aber nicht gespeichert: Der Schlüsselbund des Systems hat sie nicht angenommen (er ist vielleicht gesperrt oder fehlt).</translation>
    </message>
    <message>
        <source>This sign-in will not be remembered after Lumaro quits: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Diese Anmeldung wird nach dem Beenden von Lumaro nicht gespeichert: Der Schlüsselbund des Systems hat sie nicht angenommen (er ist vielleicht gesperrt oder fehlt).</translation>
    </message>
</context>
<context>
    <name>BonusGrant</name>
    <message>
        <source>Bonus not granted: %1</source>
        <translation>Bonuszeit nicht gewährt: %1</translation>
    </message>
</context>
<context>
    <name>BonusSection</name>
    <message>
        <source>Give Bonus Time</source>
        <translation>Bonuszeit geben</translation>
    </message>
    <message>
        <source>Temporarily unlock without changing the daily limit. The bonus does not count toward used time.</source>
        <translation>Vorübergehend freigeben, ohne das Tageslimit zu ändern. Die Bonuszeit zählt nicht zur genutzten Zeit.</translation>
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
            <numerusform>%n Minute Bonuszeit geben</numerusform>
            <numerusform>%n Minuten Bonuszeit geben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Countdown</name>
    <message>
        <source>Valid for %1</source>
        <extracomment>How long the unlock code still works, as minutes:seconds.</extracomment>
        <translation>Gültig für %1</translation>
    </message>
    <message>
        <source>Bonus active — %1 remaining</source>
        <extracomment>The bonus time left, as minutes:seconds.</extracomment>
        <translation>Bonuszeit aktiv — noch %1</translation>
    </message>
</context>
<context>
    <name>DeleteDeviceDialog</name>
    <message>
        <source>Delete “%1”?</source>
        <translation>„%1“ löschen?</translation>
    </message>
    <message>
        <source>It is removed from your account, and its computer stops following the rules you set here.</source>
        <translation>Es wird aus Ihrem Konto entfernt, und sein Computer folgt nicht mehr den Regeln, die Sie hier festlegen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
</context>
<context>
    <name>Delivery</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>Warten, bis sich %1 meldet</translation>
    </message>
    <message>
        <source>%1 has never connected; your changes apply when it connects</source>
        <translation>%1 war noch nie verbunden; Ihre Änderungen gelten ab der ersten Verbindung</translation>
    </message>
    <message>
        <source>%1 is offline (last seen %2); your changes apply when it connects</source>
        <translation>%1 ist offline (zuletzt gesehen %2); Ihre Änderungen gelten ab der nächsten Verbindung</translation>
    </message>
    <message>
        <source>Checked in after your change</source>
        <translation>Hat sich nach Ihrer Änderung gemeldet</translation>
    </message>
    <message>
        <source>Checked in after your change at %1</source>
        <translation>Hat sich um %1 gemeldet, nach Ihrer Änderung</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>+15 min</source>
        <translation>+15 min</translation>
    </message>
    <message numerus="yes">
        <source>%n more minutes for %1</source>
        <translation>
            <numerusform>%n Minute mehr für %1</numerusform>
            <numerusform>%n Minuten mehr für %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The bonus on %1 runs until %2.</source>
        <translation>Die Bonuszeit auf %1 läuft bis %2.</translation>
    </message>
    <message>
        <source>The bonus on %1 has been granted.</source>
        <translation>Die Bonuszeit auf %1 wurde gewährt.</translation>
    </message>
    <message>
        <source>The bonus was not granted</source>
        <translation>Die Bonuszeit wurde nicht gewährt</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A computer&apos;s name, then why the bonus failed.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>DesktopSession</name>
    <message>
        <source>Lumaro keeps running</source>
        <translation>Lumaro läuft weiter</translation>
    </message>
    <message>
        <source>Lumaro keeps watch in the tray. Choose Quit in its menu to end it.</source>
        <translation>Lumaro wacht weiter im Infobereich. Wählen Sie dort im Menü „Beenden“, um es zu schließen.</translation>
    </message>
</context>
<context>
    <name>DesktopSheet</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>never</source>
        <extracomment>How long ago a computer was last seen: it never was.</extracomment>
        <translation>nie</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <source>%n min ago</source>
        <translation>
            <numerusform>vor %n Min.</numerusform>
            <numerusform>vor %n Min.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hr ago</source>
        <translation>
            <numerusform>vor %n Std.</numerusform>
            <numerusform>vor %n Std.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceDetailView</name>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Erneut anmelden</translation>
    </message>
</context>
<context>
    <name>DeviceDetailViewModel</name>
    <message>
        <source>Device not renamed: %1</source>
        <translation>Gerät nicht umbenannt: %1</translation>
    </message>
    <message>
        <source>Device not renamed yet; it is sent again by itself: %1</source>
        <translation>Gerät noch nicht umbenannt; die Änderung wird von selbst erneut gesendet: %1</translation>
    </message>
</context>
<context>
    <name>DeviceInfoSection</name>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>Gerät umbenennen</translation>
    </message>
    <message>
        <source>Child</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Agent Version</source>
        <translation>Agent-Version</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>Setup String</source>
        <translation>Einrichtungscode</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy setup string</source>
        <translation>Einrichtungscode kopieren</translation>
    </message>
</context>
<context>
    <name>DeviceRow</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>Warten, bis sich %1 meldet</translation>
    </message>
</context>
<context>
    <name>DevicesListView</name>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Ctrl+,</source>
        <translation>Strg+,</translation>
    </message>
    <message>
        <source>About Lumaro</source>
        <translation>Über Lumaro</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Strg+Q</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Strg+N</translation>
    </message>
    <message>
        <source>Filter by device or child (Ctrl+F)</source>
        <translation>Nach Gerät oder Kind filtern (Strg+F)</translation>
    </message>
    <message>
        <source>Filter devices</source>
        <translation>Geräte filtern</translation>
    </message>
    <message>
        <source>Open %1, online</source>
        <translation>%1 öffnen, online</translation>
    </message>
    <message>
        <source>Open %1, offline</source>
        <translation>%1 öffnen, offline</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>Gerät löschen</translation>
    </message>
    <message>
        <source>No Devices</source>
        <translation>Keine Geräte</translation>
    </message>
    <message>
        <source>Add your child&apos;s Mac to start monitoring</source>
        <translation>Fügen Sie den Mac Ihres Kindes hinzu, um die Überwachung zu starten</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Filter Devices</source>
        <translation>Geräte filtern</translation>
    </message>
    <message>
        <source>waiting for it to check in</source>
        <translation>Rückmeldung ausstehend</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Strg+W</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Strg+F</translation>
    </message>
</context>
<context>
    <name>DowntimeSection</name>
    <message>
        <source>Downtime</source>
        <translation>Auszeit</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset weekdays downtime</source>
        <translation>Auszeit an Wochentagen zurücksetzen</translation>
    </message>
    <message>
        <source>Reset weekends downtime</source>
        <translation>Auszeit am Wochenende zurücksetzen</translation>
    </message>
    <message>
        <source>Reset downtime</source>
        <translation>Auszeit zurücksetzen</translation>
    </message>
    <message>
        <source>Computer is locked during this time</source>
        <translation>Der Computer ist in dieser Zeit gesperrt</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Default downtime start</source>
        <translation>Beginn der Standard-Auszeit</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Default downtime end</source>
        <translation>Ende der Standard-Auszeit</translation>
    </message>
    <message>
        <source>Weekdays (Mon–Fri)</source>
        <translation>Wochentage (Mo.–Fr.)</translation>
    </message>
    <message>
        <source>Weekdays downtime start</source>
        <translation>Beginn der Auszeit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekdays downtime end</source>
        <translation>Ende der Auszeit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekends (Sat–Sun)</source>
        <translation>Wochenende (Sa.–So.)</translation>
    </message>
    <message>
        <source>Weekends downtime start</source>
        <translation>Beginn der Auszeit am Wochenende</translation>
    </message>
    <message>
        <source>Weekends downtime end</source>
        <translation>Ende der Auszeit am Wochenende</translation>
    </message>
</context>
<context>
    <name>EditDeviceNameView</name>
    <message>
        <source>Edit Device</source>
        <translation>Gerät bearbeiten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Child Name</source>
        <translation>Name des Kindes</translation>
    </message>
    <message>
        <source>Child name</source>
        <translation>Name des Kindes</translation>
    </message>
</context>
<context>
    <name>EditStatus</name>
    <message>
        <source>Saving…</source>
        <translation>Wird gespeichert …</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>Nicht gespeichert</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Retry saving %1</source>
        <translation>%1 erneut speichern</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Discard changes to %1</source>
        <translation>Änderungen an %1 verwerfen</translation>
    </message>
    <message>
        <source>Not saved yet, sent again by itself: %1</source>
        <translation>Noch nicht gespeichert, wird von selbst erneut gesendet: %1</translation>
    </message>
</context>
<context>
    <name>ErrorBanner</name>
    <message>
        <source>Sign In Again</source>
        <translation>Erneut anmelden</translation>
    </message>
    <message>
        <source>Dismiss error</source>
        <translation>Fehlermeldung schließen</translation>
    </message>
</context>
<context>
    <name>ErrorState</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Can&apos;t reach the service</source>
        <translation>Der Dienst ist nicht erreichbar</translation>
    </message>
</context>
<context>
    <name>FormSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Schließen, ohne zu speichern</translation>
    </message>
</context>
<context>
    <name>Freshness</name>
    <message>
        <source>Updated %1</source>
        <translation>Stand: %1</translation>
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
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Erneut anmelden</translation>
    </message>
</context>
<context>
    <name>Locale</name>
    <message>
        <source>en</source>
        <extracomment>The locale this catalogue is written for, as a code: &quot;de&quot;, &quot;fr&quot;, &quot;es&quot;.</extracomment>
        <translation>de</translation>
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
        <translation>Kindersicherung für macOS</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>Konto erstellen</translation>
    </message>
    <message>
        <source>Server Settings</source>
        <translation>Servereinstellungen</translation>
    </message>
    <message>
        <source>Server URL</source>
        <translation>Serveradresse</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save server URL</source>
        <translation>Serveradresse speichern</translation>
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
        <translation>1 Minute</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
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
        <translation>Wählen Sie ein Gerät, um seine Regeln zu sehen und zu ändern</translation>
    </message>
</context>
<context>
    <name>PolicyEditor</name>
    <message>
        <source>Waiting for connection</source>
        <translation>Warten auf Verbindung</translation>
    </message>
    <message>
        <source>Waiting for the service</source>
        <translation>Warten auf den Dienst</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for connection · next try in %n s</source>
        <extracomment>%n counts seconds until the change is sent again.</extracomment>
        <translation>
            <numerusform>Warten auf Verbindung · nächster Versuch in %n s</numerusform>
            <numerusform>Warten auf Verbindung · nächster Versuch in %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the service · next try in %n s</source>
        <translation>
            <numerusform>Warten auf den Dienst · nächster Versuch in %n s</numerusform>
            <numerusform>Warten auf den Dienst · nächster Versuch in %n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyEdits</name>
    <message>
        <source>1 change is not saved.</source>
        <translation>1 Änderung ist nicht gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>%n changes are not saved.</source>
        <translation>
            <numerusform>%n Änderung ist nicht gespeichert.</numerusform>
            <numerusform>%n Änderungen sind nicht gespeichert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyField</name>
    <message>
        <source>Downtime</source>
        <translation>Auszeit</translation>
    </message>
    <message>
        <source>Downtime start</source>
        <translation>Beginn der Auszeit</translation>
    </message>
    <message>
        <source>Downtime end</source>
        <translation>Ende der Auszeit</translation>
    </message>
    <message>
        <source>Weekday downtime start</source>
        <translation>Beginn der Auszeit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekday downtime end</source>
        <translation>Ende der Auszeit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekend downtime start</source>
        <translation>Beginn der Auszeit am Wochenende</translation>
    </message>
    <message>
        <source>Weekend downtime end</source>
        <translation>Ende der Auszeit am Wochenende</translation>
    </message>
    <message>
        <source>Screen time</source>
        <translation>Bildschirmzeit</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Limit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Limit am Wochenende</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Lumaro could not be set to start at login: %1</source>
        <translation>Lumaro konnte nicht für den Start bei der Anmeldung eingerichtet werden: %1</translation>
    </message>
    <message>
        <source>Lumaro could not stop starting at login: %1 cannot be removed.</source>
        <translation>Lumaro startet weiterhin bei der Anmeldung: %1 lässt sich nicht entfernen.</translation>
    </message>
</context>
<context>
    <name>PreferencesSheet</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>80% of today&apos;s limit</source>
        <translation>80 % des heutigen Limits</translation>
    </message>
    <message>
        <source>Most of the day&apos;s screen time is used</source>
        <translation>Die Bildschirmzeit des Tages ist größtenteils genutzt</translation>
    </message>
    <message>
        <source>Limit reached</source>
        <translation>Limit erreicht</translation>
    </message>
    <message>
        <source>With a button that grants 15 more minutes</source>
        <translation>Mit einer Taste für 15 Minuten mehr</translation>
    </message>
    <message>
        <source>Back online</source>
        <translation>Wieder online</translation>
    </message>
    <message>
        <source>A computer returns after more than an hour away</source>
        <translation>Ein Computer meldet sich nach über einer Stunde zurück</translation>
    </message>
    <message>
        <source>Silent computer</source>
        <translation>Stiller Computer</translation>
    </message>
    <message>
        <source>Not seen for %1 hours</source>
        <translation>Seit %1 Stunden nicht gesehen</translation>
    </message>
    <message>
        <source>After %1 hours</source>
        <translation>Nach %1 Stunden</translation>
    </message>
    <message>
        <source>Silent after %1 hours</source>
        <translation>Still nach %1 Stunden</translation>
    </message>
    <message>
        <source>Bonus ended</source>
        <translation>Bonuszeit beendet</translation>
    </message>
    <message>
        <source>When bonus time runs out</source>
        <translation>Wenn die Bonuszeit abläuft</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>Keep running in the tray</source>
        <translation>Im Infobereich weiterlaufen</translation>
    </message>
    <message>
        <source>Closing the window keeps watch in the background</source>
        <translation>Nach dem Schließen des Fensters wacht Lumaro im Hintergrund weiter</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Hidden in the tray until opened</source>
        <translation>Verborgen im Infobereich, bis Sie es öffnen</translation>
    </message>
    <message>
        <source>Opens Lumaro when you log in</source>
        <translation>Öffnet Lumaro, wenn Sie sich anmelden</translation>
    </message>
</context>
<context>
    <name>Presentation</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
</context>
<context>
    <name>ProminentButton</name>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
</context>
<context>
    <name>ScreenTimeSection</name>
    <message>
        <source>Screen Time</source>
        <translation>Bildschirmzeit</translation>
    </message>
    <message>
        <source>Time Limit</source>
        <translation>Zeitlimit</translation>
    </message>
    <message>
        <source>Max per day outside downtime</source>
        <translation>Höchstens pro Tag außerhalb der Auszeit</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Wochentage</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Limit an Wochentagen</translation>
    </message>
    <message>
        <source>Weekends</source>
        <translation>Wochenende</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Limit am Wochenende</translation>
    </message>
    <message>
        <source>Remove weekend limit</source>
        <translation>Limit fürs Wochenende entfernen</translation>
    </message>
    <message>
        <source>Per day overrides</source>
        <translation>Abweichungen pro Tag</translation>
    </message>
    <message>
        <source>Remove %1 override</source>
        <translation>Abweichung (%1) entfernen</translation>
    </message>
    <message>
        <source>%1 limit</source>
        <translation>Limit (%1)</translation>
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
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Retry, %1</source>
        <translation>Erneut versuchen, %1</translation>
    </message>
</context>
<context>
    <name>TimeField</name>
    <message>
        <source>%1 hour</source>
        <extracomment>A time field&apos;s hour part, after the field&apos;s name: &quot;Activity start hour&quot;.</extracomment>
        <translation>%1, Stunde</translation>
    </message>
    <message>
        <source>%1 minute</source>
        <extracomment>A time field&apos;s minute part, after the field&apos;s name: &quot;Activity start minute&quot;.</extracomment>
        <translation>%1, Minute</translation>
    </message>
</context>
<context>
    <name>TodayCard</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>TodaySummary</name>
    <message>
        <source>No limit</source>
        <translation>Kein Limit</translation>
    </message>
    <message>
        <source>of %1</source>
        <extracomment>Under the time used today: &quot;of 2h 0m&quot;.</extracomment>
        <translation>von %1</translation>
    </message>
    <message>
        <source>%1 used today, no limit</source>
        <translation>Heute %1 genutzt, kein Limit</translation>
    </message>
    <message>
        <source>%1 used of %2 today, %3%</source>
        <extracomment>Read out: time used, the limit, the share of it used (&quot;1h 0m used of 2h 0m today, 50%&quot;).</extracomment>
        <translation>Heute %1 von %2 genutzt, %3 %</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 von %3</translation>
    </message>
    <message>
        <source>%1 — %2 today</source>
        <translation>%1 — heute %2</translation>
    </message>
    <message>
        <source>Open Lumaro</source>
        <translation>Lumaro öffnen</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>UndoHistory</name>
    <message>
        <source>%1 limit</source>
        <translation>Limit am %1</translation>
    </message>
    <message>
        <source>%1 changed on %2</source>
        <translation>%1 auf %2 geändert</translation>
    </message>
    <message numerus="yes">
        <source>%n settings changed on %1</source>
        <translation>
            <numerusform>%n Einstellung auf %1 geändert</numerusform>
            <numerusform>%n Einstellungen auf %1 geändert</numerusform>
        </translation>
    </message>
    <message>
        <source>Child of %1 renamed to %2</source>
        <translation>Kind auf %1 in %2 umbenannt</translation>
    </message>
    <message>
        <source>%1 renamed to %2</source>
        <translation>%1 in %2 umbenannt</translation>
    </message>
    <message>
        <source>Activity %1 deleted on %2</source>
        <translation>Aktivität %1 auf %2 gelöscht</translation>
    </message>
    <message>
        <source>Not undone: %1</source>
        <translation>Nicht rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Rückgängig gemacht: %1</translation>
    </message>
</context>
<context>
    <name>UndoNotice</name>
    <message>
        <source>Undoing…</source>
        <translation>Wird rückgängig gemacht…</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>UnlockCodeSection</name>
    <message>
        <source>Unlock Code</source>
        <translation>Entsperrcode</translation>
    </message>
    <message>
        <source>Tell this code to your child — unlocks for 5 minutes</source>
        <translation>Nennen Sie Ihrem Kind diesen Code — er entsperrt für 5 Minuten</translation>
    </message>
    <message>
        <source>Unlock code %1, click to copy</source>
        <translation>Entsperrcode %1, zum Kopieren klicken</translation>
    </message>
    <message>
        <source>Click to copy</source>
        <translation>Zum Kopieren klicken</translation>
    </message>
    <message>
        <source>Secret not configured</source>
        <translation>Geheimnis nicht eingerichtet</translation>
    </message>
</context>
<context>
    <name>UnsavedChangesDialog</name>
    <message>
        <source>Saving changes…</source>
        <translation>Änderungen werden gespeichert …</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Beenden, ohne zu speichern?</translation>
    </message>
    <message>
        <source>%1 The service could not be reached to save them.</source>
        <translation>%1 Der Dienst war zum Speichern nicht erreichbar.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <translation>Trotzdem beenden</translation>
    </message>
</context>
<context>
    <name>UsageChartModel</name>
    <message>
        <source>No limit</source>
        <translation>Kein Limit</translation>
    </message>
    <message>
        <source>Limit: %1–%2</source>
        <translation>Limit: %1–%2</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Limit: %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A chart column read out: weekday, time used.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, %2, over the %3 limit</source>
        <translation>%1, %2, über dem Limit von %3</translation>
    </message>
    <message>
        <source>%1, %2, within the %3 limit</source>
        <translation>%1, %2, innerhalb des Limits von %3</translation>
    </message>
</context>
<context>
    <name>UsageEntry</name>
    <message>
        <source>ddd, d</source>
        <extracomment>A usage chart day&apos;s label as a QDate format: short weekday and day of the month (&quot;Mon, 3&quot;).</extracomment>
        <translation>ddd d.</translation>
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
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
</context>
<context>
    <name>Watcher</name>
    <message>
        <source>The devices could not be checked.</source>
        <translation>Die Geräte konnten nicht abgefragt werden.</translation>
    </message>
    <message>
        <source>%1 is online again</source>
        <translation>%1 ist wieder online</translation>
    </message>
    <message>
        <source>It had not been seen for an hour.</source>
        <translation>Es war eine Stunde lang nicht zu sehen.</translation>
    </message>
    <message numerus="yes">
        <source>It had not been seen for %n hours.</source>
        <translation>
            <numerusform>Es war %n Stunde lang nicht zu sehen.</numerusform>
            <numerusform>Es war %n Stunden lang nicht zu sehen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not been seen for an hour</source>
        <translation>%1 war seit einer Stunde nicht zu sehen</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not been seen for %n hours</source>
        <translation>
            <numerusform>%1 war seit %n Stunde nicht zu sehen</numerusform>
            <numerusform>%1 war seit %n Stunden nicht zu sehen</numerusform>
        </translation>
    </message>
    <message>
        <source>It was last seen %1.</source>
        <translation>Zuletzt gesehen: %1.</translation>
    </message>
    <message>
        <source>The bonus time on %1 has ended</source>
        <translation>Die Bonuszeit auf %1 ist vorbei</translation>
    </message>
    <message>
        <source>%1 is back to today&apos;s limit.</source>
        <translation>Für %1 gilt wieder das heutige Limit.</translation>
    </message>
    <message>
        <source>%1 has reached today&apos;s screen-time limit</source>
        <translation>%1 hat das heutige Limit der Bildschirmzeit erreicht</translation>
    </message>
    <message>
        <source>%1 used of %2 on %3.</source>
        <translation>Auf %3: %1 von %2 genutzt.</translation>
    </message>
    <message>
        <source>%1 has used 80% of today&apos;s screen time</source>
        <translation>%1 hat 80 % der heutigen Bildschirmzeit genutzt</translation>
    </message>
</context>
</TS>
