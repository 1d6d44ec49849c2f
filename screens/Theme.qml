pragma Singleton
import QtQuick

// Named text styles, colours and radii for every screen; light and dark
// palettes follow the system palette.
QtObject {
    id: theme

    readonly property SystemPalette system: SystemPalette { colorGroup: SystemPalette.Active }
    readonly property bool dark: system.window.hslLightness < 0.5

    // Text styles (pixel sizes, weights).
    readonly property font largeTitle: Qt.font({ pixelSize: 30, weight: Font.Bold })
    readonly property font title: Qt.font({ pixelSize: 24, weight: Font.Normal })
    readonly property font title2: Qt.font({ pixelSize: 19, weight: Font.DemiBold })
    readonly property font title3: Qt.font({ pixelSize: 17, weight: Font.Normal })
    readonly property font headline: Qt.font({ pixelSize: 14, weight: Font.DemiBold })
    readonly property font subheadline: Qt.font({ pixelSize: 12, weight: Font.Normal })
    readonly property font body: Qt.font({ pixelSize: 14, weight: Font.Normal })
    readonly property font callout: Qt.font({ pixelSize: 13, weight: Font.Normal })
    readonly property font caption: Qt.font({ pixelSize: 11, weight: Font.Normal })
    readonly property font caption2: Qt.font({ pixelSize: 10, weight: Font.Normal })
    readonly property string monospaceFamily: "DejaVu Sans Mono"
    // The embedded symbol font, registered by the app before the first window.
    readonly property string iconFamily: "Lumaro Symbols"

    // Colours. Every text colour reaches 4.5:1 on the backgrounds it is
    // drawn on, and control edges and marks 3:1, in both palettes; the
    // contrast test holds the pairs.
    readonly property color background: dark ? "#1e1e20" : "#f2f2f7"
    readonly property color primary: dark ? "#f5f5f7" : "#1c1c1e"
    readonly property color secondary: dark ? "#98989f" : "#636366"
    readonly property color separator: dark ? "#3a3a3c" : "#d8d8dc"
    readonly property color material: dark ? Qt.rgba(0.17, 0.17, 0.18, 0.92) : Qt.rgba(1, 1, 1, 0.9)
    readonly property color fieldBackground: dark ? "#2c2c2e" : "#ffffff"
    // A text field's edge: it must read as a field on a card, not as a line.
    readonly property color fieldBorder: dark ? "#8a8a8e" : "#8e8e93"
    // A fill under white text (buttons, selections).
    readonly property color accent: dark ? "#0a6fd8" : "#0066d6"
    // Accent-coloured text and symbols on the window and on cards.
    readonly property color accentText: dark ? "#4aa3ff" : "#005bc1"
    readonly property color blue: accentText
    readonly property color green: dark ? "#30d158" : "#1f7a35"
    readonly property color orange: dark ? "#ff9f0a" : "#c93400"
    readonly property color red: dark ? "#ff6961" : "#d70015"
    readonly property color indigo: dark ? "#7d7aff" : "#5856d6"
    readonly property color gray: "#8e8e93"
    readonly property color textOnAccent: "#ffffff"
    // A fill under white text for what cannot be taken back.
    readonly property color destructiveFill: dark ? "#d32f2f" : "#d70015"
    // A disabled button: plainly not pressable in either palette.
    readonly property color disabledFill: dark ? "#3a3a3c" : "#d1d1d6"
    readonly property color disabledText: dark ? "#8e8e93" : "#636366"
    readonly property color focusRing: dark ? "#4aa3ff" : "#0063cc"
    readonly property color switchTrack: dark ? "#7c7c80" : "#8e8e93"
    readonly property color controlFill: dark ? "#3a3a3c" : "#e3e3e8"
    readonly property color toolTipBackground: dark ? "#3a3a3c" : "#2c2c2e"
    readonly property color toolTipText: "#f5f5f7"
    readonly property color errorBackground: dark ? "#3a1d1b" : "#fdecea"

    // Geometry.
    readonly property int cardRadius: 16
    readonly property int controlRadius: 7
    readonly property int padding: 16
    // A wide window centres its content at this width rather than pulling
    // labels and their controls a whole screen apart.
    readonly property int contentMaxWidth: 720
    // From this window width the device list stays on the left, this wide,
    // and the open device takes the rest: both then keep a readable width.
    readonly property int sideBySideMinWidth: 1000
    readonly property int listPaneWidth: 340
    // Buttons and text fields alike.
    readonly property int controlHeight: 28
    readonly property int largeControlHeight: 36
}
