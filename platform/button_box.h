#pragma once
// Button rows in the order the suite's windows have always had.
#include <QDialogButtonBox>

namespace ozn {

// A button box that keeps the accepting button left of キャンセル on every desktop (GNOME's
// own order would swap them).
QDialogButtonBox *okFirstButtonBox(QWidget *parent);

} // namespace ozn
