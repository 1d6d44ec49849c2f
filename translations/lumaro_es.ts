<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>APIError</name>
    <message>
        <source>The server&apos;s answer is larger than 16 MiB and was refused</source>
        <translation>La respuesta del servidor supera los 16 MiB y se ha rechazado</translation>
    </message>
    <message>
        <source>The connection closed before the whole answer arrived</source>
        <translation>La conexión se cerró antes de que llegara toda la respuesta</translation>
    </message>
    <message>
        <source>Server error: %1</source>
        <translation>Error del servidor: %1</translation>
    </message>
    <message>
        <source>Invalid URL</source>
        <translation>Dirección no válida</translation>
    </message>
    <message>
        <source>Invalid server response</source>
        <translation>Respuesta del servidor no válida</translation>
    </message>
    <message>
        <source>Session expired, please sign in again</source>
        <translation>La sesión ha caducado; vuelve a iniciar sesión</translation>
    </message>
    <message>
        <source>The connection closed before the service answered; the change may or may not have been applied.</source>
        <translation>La conexión se cerró antes de que respondiera el servicio; puede que el cambio se haya aplicado o no.</translation>
    </message>
    <message>
        <source>The service did not answer in time; the change may or may not have been applied.</source>
        <translation>El servicio no respondió a tiempo; puede que el cambio se haya aplicado o no.</translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read; the change may or may not have been applied.</source>
        <translation>No se pudo leer la respuesta del servicio; puede que el cambio se haya aplicado o no.</translation>
    </message>
    <message>
        <source>The service did not answer in time</source>
        <translation>El servicio no respondió a tiempo</translation>
    </message>
    <message>
        <source>The service sent the request on to another host (%1); it was not followed, so nothing was sent there.</source>
        <translation>El servicio redirigió la solicitud a otro servidor (%1); Lumaro no la siguió, así que no se envió nada allí.</translation>
    </message>
    <message>
        <source>The server&apos;s answer is empty</source>
        <translation>La respuesta del servidor está vacía</translation>
    </message>
    <message>
        <source>The server&apos;s answer is nested too deeply</source>
        <translation>La respuesta del servidor tiene demasiados niveles de anidación</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON (at byte %1)</source>
        <translation>La respuesta del servidor no es JSON válido (en el byte %1)</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not valid JSON</source>
        <translation>La respuesta del servidor no es JSON válido</translation>
    </message>
</context>
<context>
    <name>AboutSheet</name>
    <message>
        <source>About Lumaro</source>
        <translation>Acerca de Lumaro</translation>
    </message>
    <message>
        <source>Lumaro</source>
        <extracomment>The product&apos;s name.</extracomment>
        <translation>Lumaro</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Servicio</translation>
    </message>
    <message>
        <source>© 2026 Lumaro. All rights reserved.
The embedded Material Icons font is © Google LLC, under the Apache License 2.0.</source>
        <translation>© 2026 Lumaro. Todos los derechos reservados.
La fuente integrada Material Icons es © Google LLC, con licencia Apache 2.0.</translation>
    </message>
</context>
<context>
    <name>Activities</name>
    <message>
        <source>Activity not added: %1</source>
        <translation>Actividad no añadida: %1</translation>
    </message>
    <message>
        <source>Activity not turned off: %1</source>
        <translation>Actividad no desactivada: %1</translation>
    </message>
    <message>
        <source>Activity not turned on: %1</source>
        <translation>Actividad no activada: %1</translation>
    </message>
    <message>
        <source>Activity not deleted: %1</source>
        <translation>Actividad no eliminada: %1</translation>
    </message>
</context>
<context>
    <name>ActivitiesSection</name>
    <message>
        <source>Scheduled Activities</source>
        <translation>Actividades programadas</translation>
    </message>
    <message>
        <source>Add Activity</source>
        <translation>Añadir actividad</translation>
    </message>
    <message>
        <source>No activities yet</source>
        <translation>Aún no hay actividades</translation>
    </message>
</context>
<context>
    <name>ActivityListModel</name>
    <message>
        <source>%1 %2–%3, ends next day  ±%4m</source>
        <extracomment>An activity: short weekday, start, end, minutes of buffer (&quot;Mon 16:00–17:00 ±10m&quot;).</extracomment>
        <translation>%1 %2–%3, termina al día siguiente  ±%4 min</translation>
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
        <translation>Actividad %1</translation>
    </message>
    <message>
        <source>Delete activity %1</source>
        <translation>Eliminar la actividad %1</translation>
    </message>
</context>
<context>
    <name>AddActivityView</name>
    <message>
        <source>New Activity</source>
        <translation>Nueva actividad</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>English</source>
        <extracomment>An example of an activity&apos;s name: a school subject or a lesson.</extracomment>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>Activity name</source>
        <translation>Nombre de la actividad</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Day, %1</source>
        <translation>Día, %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Horario</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Activity start</source>
        <translation>Inicio de la actividad</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>ends next day</source>
        <translation>termina al día siguiente</translation>
    </message>
    <message>
        <source>Activity end, next day</source>
        <translation>Fin de la actividad, al día siguiente</translation>
    </message>
    <message>
        <source>Activity end</source>
        <translation>Fin de la actividad</translation>
    </message>
    <message>
        <source>Buffer (minutes)</source>
        <translation>Margen (minutos)</translation>
    </message>
    <message numerus="yes">
        <source>Before: %n min</source>
        <translation>
            <numerusform>Antes: %n min</numerusform>
            <numerusform>Antes: %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer before, %n minutes</source>
        <translation>
            <numerusform>Margen antes, %n minuto</numerusform>
            <numerusform>Margen antes, %n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>After: %n min</source>
        <translation>
            <numerusform>Después: %n min</numerusform>
            <numerusform>Después: %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Buffer after, %n minutes</source>
        <translation>
            <numerusform>Margen después, %n minuto</numerusform>
            <numerusform>Margen después, %n minutos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddDeviceView</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>New Device</source>
        <translation>Nuevo dispositivo</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Enter the Mac name and child&apos;s name</source>
        <translation>Escribe el nombre del Mac y el de tu hijo</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Nombre del dispositivo</translation>
    </message>
    <message>
        <source>Alex&apos;s MacBook</source>
        <extracomment>An example of a computer&apos;s name, with a child&apos;s first name.</extracomment>
        <translation>MacBook de Álex</translation>
    </message>
    <message>
        <source>Child&apos;s name</source>
        <translation>Nombre del hijo</translation>
    </message>
    <message>
        <source>Alex</source>
        <extracomment>An example of a child&apos;s first name.</extracomment>
        <translation>Álex</translation>
    </message>
    <message>
        <source>Device created!</source>
        <translation>¡Dispositivo creado!</translation>
    </message>
    <message>
        <source>Use this token when installing the agent on the child&apos;s Mac:</source>
        <translation>Usa este token al instalar el agente en el Mac de tu hijo:</translation>
    </message>
    <message>
        <source>Copy Token</source>
        <translation>Copiar token</translation>
    </message>
    <message>
        <source>Agent Installation</source>
        <translation>Instalación del agente</translation>
    </message>
    <message>
        <source>Run on the child&apos;s Mac:</source>
        <translation>Ejecuta en el Mac de tu hijo:</translation>
    </message>
</context>
<context>
    <name>AuthViewModel</name>
    <message>
        <source>This server address will be used until Lumaro quits, but it will not be remembered: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Esta dirección del servidor se usará hasta que cierres Lumaro, pero no se recordará: el almacén de credenciales del sistema no la guardó (puede que esté bloqueado o no exista).</translation>
    </message>
    <message>
        <source>This sign-in will not be remembered after Lumaro quits: the system&apos;s credential store did not save it (it may be locked or missing).</source>
        <translation>Este inicio de sesión no se recordará al cerrar Lumaro: el almacén de credenciales del sistema no lo guardó (puede que esté bloqueado o no exista).</translation>
    </message>
</context>
<context>
    <name>BonusGrant</name>
    <message>
        <source>Bonus not granted: %1</source>
        <translation>Tiempo extra no concedido: %1</translation>
    </message>
</context>
<context>
    <name>BonusSection</name>
    <message>
        <source>Give Bonus Time</source>
        <translation>Dar tiempo extra</translation>
    </message>
    <message>
        <source>Temporarily unlock without changing the daily limit. The bonus does not count toward used time.</source>
        <translation>Desbloquea temporalmente sin cambiar el límite diario. El tiempo extra no cuenta como tiempo usado.</translation>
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
            <numerusform>Dar %n minuto de tiempo extra</numerusform>
            <numerusform>Dar %n minutos de tiempo extra</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Countdown</name>
    <message>
        <source>Valid for %1</source>
        <extracomment>How long the unlock code still works, as minutes:seconds.</extracomment>
        <translation>Válido durante %1</translation>
    </message>
    <message>
        <source>Bonus active — %1 remaining</source>
        <extracomment>The bonus time left, as minutes:seconds.</extracomment>
        <translation>Tiempo extra activo — quedan %1</translation>
    </message>
</context>
<context>
    <name>DeleteDeviceDialog</name>
    <message>
        <source>Delete “%1”?</source>
        <translation>¿Eliminar «%1»?</translation>
    </message>
    <message>
        <source>It is removed from your account, and its computer stops following the rules you set here.</source>
        <translation>Se quitará de tu cuenta y su ordenador dejará de seguir las reglas que fijas aquí.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>Eliminar %1</translation>
    </message>
</context>
<context>
    <name>Delivery</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>Esperando a que %1 se conecte</translation>
    </message>
    <message>
        <source>%1 has never connected; your changes apply when it connects</source>
        <translation>%1 nunca se ha conectado; tus cambios se aplicarán cuando se conecte</translation>
    </message>
    <message>
        <source>%1 is offline (last seen %2); your changes apply when it connects</source>
        <translation>%1 está sin conexión (visto por última vez %2); tus cambios se aplicarán cuando se conecte</translation>
    </message>
    <message>
        <source>Checked in after your change</source>
        <translation>Se ha conectado después de tu cambio</translation>
    </message>
    <message>
        <source>Checked in after your change at %1</source>
        <translation>Se ha conectado después de tu cambio (%1)</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>+15 min</source>
        <translation>+15 min</translation>
    </message>
    <message numerus="yes">
        <source>%n more minutes for %1</source>
        <translation>
            <numerusform>%n minuto más para %1</numerusform>
            <numerusform>%n minutos más para %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The bonus on %1 runs until %2.</source>
        <translation>El tiempo extra en %1 dura hasta las %2.</translation>
    </message>
    <message>
        <source>The bonus on %1 has been granted.</source>
        <translation>Se ha concedido el tiempo extra en %1.</translation>
    </message>
    <message>
        <source>The bonus was not granted</source>
        <translation>No se concedió el tiempo extra</translation>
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
        <translation>Lumaro sigue en marcha</translation>
    </message>
    <message>
        <source>Lumaro keeps watch in the tray. Choose Quit in its menu to end it.</source>
        <translation>Lumaro sigue vigilando desde la bandeja del sistema. Elige Salir en su menú para cerrarlo.</translation>
    </message>
</context>
<context>
    <name>DesktopSheet</name>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>never</source>
        <extracomment>How long ago a computer was last seen: it never was.</extracomment>
        <translation>nunca</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>hace un momento</translation>
    </message>
    <message numerus="yes">
        <source>%n min ago</source>
        <translation>
            <numerusform>hace %n min</numerusform>
            <numerusform>hace %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hr ago</source>
        <translation>
            <numerusform>hace %n h</numerusform>
            <numerusform>hace %n h</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>hace %n día</numerusform>
            <numerusform>hace %n días</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceDetailView</name>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando…</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Volver a iniciar sesión</translation>
    </message>
</context>
<context>
    <name>DeviceDetailViewModel</name>
    <message>
        <source>Device not renamed: %1</source>
        <translation>Dispositivo no renombrado: %1</translation>
    </message>
    <message>
        <source>Device not renamed yet; it is sent again by itself: %1</source>
        <translation>El dispositivo aún no se ha renombrado; el cambio se reenviará solo: %1</translation>
    </message>
</context>
<context>
    <name>DeviceInfoSection</name>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>Renombrar dispositivo</translation>
    </message>
    <message>
        <source>Child</source>
        <translation>Hijo</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <translation>Visto por última vez</translation>
    </message>
    <message>
        <source>Agent Version</source>
        <translation>Versión del agente</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>Setup String</source>
        <translation>Código de configuración</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy setup string</source>
        <translation>Copiar código de configuración</translation>
    </message>
</context>
<context>
    <name>DeviceRow</name>
    <message>
        <source>Waiting for %1 to check in</source>
        <translation>Esperando a que %1 se conecte</translation>
    </message>
</context>
<context>
    <name>DevicesListView</name>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferencias…</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Ctrl+,</source>
        <translation>Ctrl+,</translation>
    </message>
    <message>
        <source>About Lumaro</source>
        <translation>Acerca de Lumaro</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Añadir dispositivo</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Filter by device or child (Ctrl+F)</source>
        <translation>Filtrar por dispositivo o hijo (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter devices</source>
        <translation>Filtrar dispositivos</translation>
    </message>
    <message>
        <source>Open %1, online</source>
        <translation>Abrir %1, en línea</translation>
    </message>
    <message>
        <source>Open %1, offline</source>
        <translation>Abrir %1, sin conexión</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>Eliminar dispositivo</translation>
    </message>
    <message>
        <source>No Devices</source>
        <translation>No hay dispositivos</translation>
    </message>
    <message>
        <source>Add your child&apos;s Mac to start monitoring</source>
        <translation>Añade el Mac de tu hijo para empezar a supervisarlo</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Cerrar ventana</translation>
    </message>
    <message>
        <source>Filter Devices</source>
        <translation>Filtrar dispositivos</translation>
    </message>
    <message>
        <source>waiting for it to check in</source>
        <translation>esperando a que se conecte</translation>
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
        <translation>Tiempo de inactividad</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Reset weekdays downtime</source>
        <translation>Restablecer el tiempo de inactividad entre semana</translation>
    </message>
    <message>
        <source>Reset weekends downtime</source>
        <translation>Restablecer el tiempo de inactividad del fin de semana</translation>
    </message>
    <message>
        <source>Reset downtime</source>
        <translation>Restablecer el tiempo de inactividad</translation>
    </message>
    <message>
        <source>Computer is locked during this time</source>
        <translation>El ordenador se bloquea durante este tiempo</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Default downtime start</source>
        <translation>Inicio del tiempo de inactividad predeterminado</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Default downtime end</source>
        <translation>Fin del tiempo de inactividad predeterminado</translation>
    </message>
    <message>
        <source>Weekdays (Mon–Fri)</source>
        <translation>Entre semana (lun.–vie.)</translation>
    </message>
    <message>
        <source>Weekdays downtime start</source>
        <translation>Inicio del tiempo de inactividad entre semana</translation>
    </message>
    <message>
        <source>Weekdays downtime end</source>
        <translation>Fin del tiempo de inactividad entre semana</translation>
    </message>
    <message>
        <source>Weekends (Sat–Sun)</source>
        <translation>Fin de semana (sáb.–dom.)</translation>
    </message>
    <message>
        <source>Weekends downtime start</source>
        <translation>Inicio del tiempo de inactividad del fin de semana</translation>
    </message>
    <message>
        <source>Weekends downtime end</source>
        <translation>Fin del tiempo de inactividad del fin de semana</translation>
    </message>
</context>
<context>
    <name>EditDeviceNameView</name>
    <message>
        <source>Edit Device</source>
        <translation>Editar dispositivo</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nombre del dispositivo</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Nombre del dispositivo</translation>
    </message>
    <message>
        <source>Child Name</source>
        <translation>Nombre del hijo</translation>
    </message>
    <message>
        <source>Child name</source>
        <translation>Nombre del hijo</translation>
    </message>
</context>
<context>
    <name>EditStatus</name>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>No guardado</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Retry saving %1</source>
        <translation>Reintentar guardar %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>No guardado: %1</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Discard changes to %1</source>
        <translation>Descartar los cambios en %1</translation>
    </message>
    <message>
        <source>Not saved yet, sent again by itself: %1</source>
        <translation>Aún no guardado, se reenviará solo: %1</translation>
    </message>
</context>
<context>
    <name>ErrorBanner</name>
    <message>
        <source>Sign In Again</source>
        <translation>Volver a iniciar sesión</translation>
    </message>
    <message>
        <source>Dismiss error</source>
        <translation>Cerrar el mensaje de error</translation>
    </message>
</context>
<context>
    <name>ErrorState</name>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Can&apos;t reach the service</source>
        <translation>No se puede contactar con el servicio</translation>
    </message>
</context>
<context>
    <name>FormSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Cerrar sin guardar</translation>
    </message>
</context>
<context>
    <name>Freshness</name>
    <message>
        <source>Updated %1</source>
        <translation>Actualizado: %1</translation>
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
        <translation>Error</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Sign In Again</source>
        <translation>Volver a iniciar sesión</translation>
    </message>
</context>
<context>
    <name>Locale</name>
    <message>
        <source>en</source>
        <extracomment>The locale this catalogue is written for, as a code: &quot;de&quot;, &quot;fr&quot;, &quot;es&quot;.</extracomment>
        <translation>es</translation>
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
        <translation>Control parental para macOS</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>Crear cuenta</translation>
    </message>
    <message>
        <source>Server Settings</source>
        <translation>Ajustes del servidor</translation>
    </message>
    <message>
        <source>Server URL</source>
        <translation>Dirección del servidor</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Save server URL</source>
        <translation>Guardar la dirección del servidor</translation>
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
        <translation>1 minuto</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Hours and minutes read out: &quot;2 hours 30 minutes&quot;.</extracomment>
        <translation>%1 y %2</translation>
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
        <translation>Selecciona un dispositivo para ver y cambiar sus reglas</translation>
    </message>
</context>
<context>
    <name>PolicyEditor</name>
    <message>
        <source>Waiting for connection</source>
        <translation>Esperando conexión</translation>
    </message>
    <message>
        <source>Waiting for the service</source>
        <translation>Esperando al servicio</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for connection · next try in %n s</source>
        <extracomment>%n counts seconds until the change is sent again.</extracomment>
        <translation>
            <numerusform>Esperando conexión · nuevo intento en %n s</numerusform>
            <numerusform>Esperando conexión · nuevo intento en %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the service · next try in %n s</source>
        <translation>
            <numerusform>Esperando al servicio · nuevo intento en %n s</numerusform>
            <numerusform>Esperando al servicio · nuevo intento en %n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyEdits</name>
    <message>
        <source>1 change is not saved.</source>
        <translation>1 cambio no está guardado.</translation>
    </message>
    <message numerus="yes">
        <source>%n changes are not saved.</source>
        <translation>
            <numerusform>%n cambio no está guardado.</numerusform>
            <numerusform>%n cambios no están guardados.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PolicyField</name>
    <message>
        <source>Downtime</source>
        <translation>Tiempo de inactividad</translation>
    </message>
    <message>
        <source>Downtime start</source>
        <translation>Inicio del tiempo de inactividad</translation>
    </message>
    <message>
        <source>Downtime end</source>
        <translation>Fin del tiempo de inactividad</translation>
    </message>
    <message>
        <source>Weekday downtime start</source>
        <translation>Inicio del tiempo de inactividad entre semana</translation>
    </message>
    <message>
        <source>Weekday downtime end</source>
        <translation>Fin del tiempo de inactividad entre semana</translation>
    </message>
    <message>
        <source>Weekend downtime start</source>
        <translation>Inicio del tiempo de inactividad del fin de semana</translation>
    </message>
    <message>
        <source>Weekend downtime end</source>
        <translation>Fin del tiempo de inactividad del fin de semana</translation>
    </message>
    <message>
        <source>Screen time</source>
        <translation>Tiempo de uso</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Límite entre semana</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Límite del fin de semana</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Lumaro could not be set to start at login: %1</source>
        <translation>No se pudo configurar Lumaro para que se abra al iniciar sesión: %1</translation>
    </message>
    <message>
        <source>Lumaro could not stop starting at login: %1 cannot be removed.</source>
        <translation>Lumaro seguirá abriéndose al iniciar sesión: no se puede eliminar %1.</translation>
    </message>
</context>
<context>
    <name>PreferencesSheet</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>80% of today&apos;s limit</source>
        <translation>80 % del límite de hoy</translation>
    </message>
    <message>
        <source>Most of the day&apos;s screen time is used</source>
        <translation>Se ha usado casi todo el tiempo de uso del día</translation>
    </message>
    <message>
        <source>Limit reached</source>
        <translation>Límite alcanzado</translation>
    </message>
    <message>
        <source>With a button that grants 15 more minutes</source>
        <translation>Con un botón que concede 15 minutos más</translation>
    </message>
    <message>
        <source>Back online</source>
        <translation>De nuevo en línea</translation>
    </message>
    <message>
        <source>A computer returns after more than an hour away</source>
        <translation>Un ordenador vuelve tras más de una hora de ausencia</translation>
    </message>
    <message>
        <source>Silent computer</source>
        <translation>Ordenador sin noticias</translation>
    </message>
    <message>
        <source>Not seen for %1 hours</source>
        <translation>Sin verse desde hace %1 horas</translation>
    </message>
    <message>
        <source>After %1 hours</source>
        <translation>Tras %1 horas</translation>
    </message>
    <message>
        <source>Silent after %1 hours</source>
        <translation>Sin noticias tras %1 horas</translation>
    </message>
    <message>
        <source>Bonus ended</source>
        <translation>Tiempo extra terminado</translation>
    </message>
    <message>
        <source>When bonus time runs out</source>
        <translation>Cuando se acaba el tiempo extra</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Escritorio</translation>
    </message>
    <message>
        <source>Keep running in the tray</source>
        <translation>Seguir en la bandeja del sistema</translation>
    </message>
    <message>
        <source>Closing the window keeps watch in the background</source>
        <translation>Al cerrar la ventana, Lumaro sigue vigilando en segundo plano</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Hidden in the tray until opened</source>
        <translation>Oculto en la bandeja del sistema hasta que lo abras</translation>
    </message>
    <message>
        <source>Opens Lumaro when you log in</source>
        <translation>Abre Lumaro cuando inicias sesión</translation>
    </message>
</context>
<context>
    <name>Presentation</name>
    <message>
        <source>Online</source>
        <translation>En línea</translation>
    </message>
</context>
<context>
    <name>ProminentButton</name>
    <message>
        <source>Working</source>
        <translation>En curso</translation>
    </message>
</context>
<context>
    <name>ScreenTimeSection</name>
    <message>
        <source>Screen Time</source>
        <translation>Tiempo de uso</translation>
    </message>
    <message>
        <source>Time Limit</source>
        <translation>Límite de tiempo</translation>
    </message>
    <message>
        <source>Max per day outside downtime</source>
        <translation>Máximo por día fuera del tiempo de inactividad</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Entre semana</translation>
    </message>
    <message>
        <source>Weekdays limit</source>
        <translation>Límite entre semana</translation>
    </message>
    <message>
        <source>Weekends</source>
        <translation>Fin de semana</translation>
    </message>
    <message>
        <source>Weekends limit</source>
        <translation>Límite del fin de semana</translation>
    </message>
    <message>
        <source>Remove weekend limit</source>
        <translation>Quitar el límite del fin de semana</translation>
    </message>
    <message>
        <source>Per day overrides</source>
        <translation>Excepciones por día</translation>
    </message>
    <message>
        <source>Remove %1 override</source>
        <translation>Quitar la excepción (%1)</translation>
    </message>
    <message>
        <source>%1 limit</source>
        <translation>Límite (%1)</translation>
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
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Retry, %1</source>
        <translation>Reintentar, %1</translation>
    </message>
</context>
<context>
    <name>TimeField</name>
    <message>
        <source>%1 hour</source>
        <extracomment>A time field&apos;s hour part, after the field&apos;s name: &quot;Activity start hour&quot;.</extracomment>
        <translation>%1, hora</translation>
    </message>
    <message>
        <source>%1 minute</source>
        <extracomment>A time field&apos;s minute part, after the field&apos;s name: &quot;Activity start minute&quot;.</extracomment>
        <translation>%1, minuto</translation>
    </message>
</context>
<context>
    <name>TodayCard</name>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>En línea</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
</context>
<context>
    <name>TodaySummary</name>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>of %1</source>
        <extracomment>Under the time used today: &quot;of 2h 0m&quot;.</extracomment>
        <translation>de %1</translation>
    </message>
    <message>
        <source>%1 used today, no limit</source>
        <translation>%1 usados hoy, sin límite</translation>
    </message>
    <message>
        <source>%1 used of %2 today, %3%</source>
        <extracomment>Read out: time used, the limit, the share of it used (&quot;1h 0m used of 2h 0m today, 50%&quot;).</extracomment>
        <translation>%1 usados de %2 hoy, %3 %</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 de %3</translation>
    </message>
    <message>
        <source>%1 — %2 today</source>
        <translation>%1 — %2 hoy</translation>
    </message>
    <message>
        <source>Open Lumaro</source>
        <translation>Abrir Lumaro</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferencias…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>UndoHistory</name>
    <message>
        <source>%1 limit</source>
        <translation>Límite del %1</translation>
    </message>
    <message>
        <source>%1 changed on %2</source>
        <translation>%1 cambiado en %2</translation>
    </message>
    <message numerus="yes">
        <source>%n settings changed on %1</source>
        <translation>
            <numerusform>%n ajuste cambiado en %1</numerusform>
            <numerusform>%n ajustes cambiados en %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Child of %1 renamed to %2</source>
        <translation>Nombre del hijo en %1 cambiado a %2</translation>
    </message>
    <message>
        <source>%1 renamed to %2</source>
        <translation>%1 renombrado como %2</translation>
    </message>
    <message>
        <source>Activity %1 deleted on %2</source>
        <translation>Actividad %1 eliminada en %2</translation>
    </message>
    <message>
        <source>Not undone: %1</source>
        <translation>No se ha deshecho: %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Deshecho: %1</translation>
    </message>
</context>
<context>
    <name>UndoNotice</name>
    <message>
        <source>Undoing…</source>
        <translation>Deshaciendo…</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Deshacer: %1</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>UnlockCodeSection</name>
    <message>
        <source>Unlock Code</source>
        <translation>Código de desbloqueo</translation>
    </message>
    <message>
        <source>Tell this code to your child — unlocks for 5 minutes</source>
        <translation>Dile este código a tu hijo — desbloquea durante 5 minutos</translation>
    </message>
    <message>
        <source>Unlock code %1, click to copy</source>
        <translation>Código de desbloqueo %1, haz clic para copiar</translation>
    </message>
    <message>
        <source>Click to copy</source>
        <translation>Haz clic para copiar</translation>
    </message>
    <message>
        <source>Secret not configured</source>
        <translation>Secreto no configurado</translation>
    </message>
</context>
<context>
    <name>UnsavedChangesDialog</name>
    <message>
        <source>Saving changes…</source>
        <translation>Guardando los cambios…</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>¿Salir sin guardar?</translation>
    </message>
    <message>
        <source>%1 The service could not be reached to save them.</source>
        <translation>%1 No se pudo contactar con el servicio para guardarlos.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <translation>Salir de todos modos</translation>
    </message>
</context>
<context>
    <name>UsageChartModel</name>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>Limit: %1–%2</source>
        <translation>Límite: %1–%2</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Límite: %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A chart column read out: weekday, time used.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, %2, over the %3 limit</source>
        <translation>%1, %2, por encima del límite de %3</translation>
    </message>
    <message>
        <source>%1, %2, within the %3 limit</source>
        <translation>%1, %2, dentro del límite de %3</translation>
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
        <translation>Esta semana</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Sin datos</translation>
    </message>
</context>
<context>
    <name>Watcher</name>
    <message>
        <source>The devices could not be checked.</source>
        <translation>No se pudieron comprobar los dispositivos.</translation>
    </message>
    <message>
        <source>%1 is online again</source>
        <translation>%1 vuelve a estar en línea</translation>
    </message>
    <message>
        <source>It had not been seen for an hour.</source>
        <translation>No se había visto desde hacía una hora.</translation>
    </message>
    <message numerus="yes">
        <source>It had not been seen for %n hours.</source>
        <translation>
            <numerusform>No se había visto desde hacía %n hora.</numerusform>
            <numerusform>No se había visto desde hacía %n horas.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not been seen for an hour</source>
        <translation>%1 no se ha visto desde hace una hora</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not been seen for %n hours</source>
        <translation>
            <numerusform>%1 no se ha visto desde hace %n hora</numerusform>
            <numerusform>%1 no se ha visto desde hace %n horas</numerusform>
        </translation>
    </message>
    <message>
        <source>It was last seen %1.</source>
        <translation>Visto por última vez: %1.</translation>
    </message>
    <message>
        <source>The bonus time on %1 has ended</source>
        <translation>El tiempo extra en %1 ha terminado</translation>
    </message>
    <message>
        <source>%1 is back to today&apos;s limit.</source>
        <translation>%1 vuelve al límite de hoy.</translation>
    </message>
    <message>
        <source>%1 has reached today&apos;s screen-time limit</source>
        <translation>%1 ha alcanzado el límite de tiempo de uso de hoy</translation>
    </message>
    <message>
        <source>%1 used of %2 on %3.</source>
        <translation>En %3: %1 usados de %2.</translation>
    </message>
    <message>
        <source>%1 has used 80% of today&apos;s screen time</source>
        <translation>%1 ha usado el 80 % del tiempo de uso de hoy</translation>
    </message>
</context>
</TS>
