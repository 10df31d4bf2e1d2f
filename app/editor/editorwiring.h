// The connections the main window makes for an audio editor it has created: the editor's play
// requests go to the live panel, the controller's play-file reports come back to the editor.
#pragma once

class CLiveLib;
class Edit;
class QObject;

// Connects editor, panel (the live panel, or any object with its slots and signals) and
// controller. A new play file goes, queued, to the panel's NewPlayName(QString) when it has one;
// without it the controller selects the file itself. True when every connection was made.
bool connectEditor(Edit *editor, QObject *panel, CLiveLib *controller);
