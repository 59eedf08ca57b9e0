// The save panel of the CSV export: asks where to write, proposing the store's file name, and
// answers the store.
import Brimwell
import QtQuick
import QtQuick.Dialogs

FileDialog {
    id: dialog

    // Opens the panel with `title`, proposing `name` in the user's documents folder.
    function ask(name, title) {
        dialog.title = title
        dialog.currentFolder = location.folder()
        dialog.selectedFile = location.proposal(name)
        dialog.open()
    }

    property ExportLocation location: ExportLocation {}

    fileMode: FileDialog.SaveFile
    nameFilters: ["CSV files (*.csv)"]
    defaultSuffix: "csv"
    acceptLabel: "Save"
    onAccepted: Store.saveExport(dialog.selectedFile)
    onRejected: Store.cancelExport()
}
