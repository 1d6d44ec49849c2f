import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// After a failed fetch, says how old the figures on show are
// ("Updated 14:02 · Retry") rather than letting them pass for current.
RowLayout {
    id: root

    required property Freshness freshness

    signal retry()

    visible: freshness.stale
    spacing: 6

    SymbolImage {
        name: "exclamationmark.triangle"
        size: 14
        color: Theme.secondary
        Accessible.ignored: true
    }
    Label {
        objectName: "staleText"
        text: qsTr("%1 ·").arg(root.freshness.updatedText)
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.secondary
    }
    BorderedButton {
        objectName: "staleRetryButton"
        text: qsTr("Retry")
        implicitHeight: Theme.controlHeight - 6
        leftPadding: 8
        rightPadding: 8
        font: Theme.caption
        Accessible.name: qsTr("Retry, %1").arg(root.freshness.updatedText)
        onClicked: root.retry()
    }
}
