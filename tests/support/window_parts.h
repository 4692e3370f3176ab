/*
 * Finds widgets inside a MainWindow by Qt object name and type, and returns them as typed
 * pointers. The accessors go through the single template named, so a failed lookup is reported in
 * one place, with the name that was asked for. The widgets stay owned by the window: a pointer
 * must not be deleted by a test or used after the window is gone.
 */
#pragma once
// The main window's parts as the tests reach them: by object name, as a user sees them. A
// part that is missing fails the test that asked for it.
#include "editor/frame_dialog.h"
#include "editor/main_window.h"
#include "editor/size_panel.h"
#include "editor/window_items.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ozn::parts {

// findChild searches the whole tree below the window and matches type as well as name, so a widget
// with the right name but another class counts as missing.
template <class T>
T *named(const MainWindow &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    // ADD_FAILURE records the failure and carries on, so the caller receives null.
    if (!found) ADD_FAILURE() << "the main window has no " << name;
    return found;
}

inline QLabel *versionLabel(const MainWindow &w) { return named<QLabel>(w, "versionLabel"); }
inline ClickLabel *paperLabel(const MainWindow &w) { return named<ClickLabel>(w, "paperLabel"); }
inline QLineEdit *inscriptionEdit(const MainWindow &w) { return named<QLineEdit>(w, "inscriptionEdit"); }
inline QComboBox *inscriptionCombo(const MainWindow &w) { return named<QComboBox>(w, "inscriptionCombo"); }
inline SizePanel *sizePanel(const MainWindow &w) { return named<SizePanel>(w, "sizePanel"); }
inline FrameEditDialog *frameDialog(const MainWindow &w) { return named<FrameEditDialog>(w, "FormEdit"); }
inline QCheckBox *simpleWrappingBox(const MainWindow &w) { return named<QCheckBox>(w, "checkSimpleWrapping"); }
inline QPushButton *printButton(const MainWindow &w) { return named<QPushButton>(w, "buttonPrint"); }
inline QPushButton *compactPrintButton(const MainWindow &w) { return named<QPushButton>(w, "buttonPrintCompact"); }
inline QPushButton *nameSearchButton(const MainWindow &w) { return named<QPushButton>(w, "buttonNameSearch"); }
inline QPushButton *variantSearchButton(const MainWindow &w) { return named<QPushButton>(w, "buttonVariant"); }
inline QToolButton *paperPickerButton(const MainWindow &w) { return named<QToolButton>(w, "paperPickerButton"); }
inline QMenu *settingsMenu(const MainWindow &w) { return named<QMenu>(w, "settingsMenu"); }
inline QMenu *mizuhikiMenu(const MainWindow &w) { return named<QMenu>(w, "mizuhikiMenu"); }
// Asked for as a plain QWidget, so the widget's concrete class does not matter.
inline QWidget *highlight(const MainWindow &w) { return named<QWidget>(w, "hoverHighlight"); }

} // namespace ozn::parts
