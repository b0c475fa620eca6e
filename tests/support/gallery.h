#pragma once

// Offscreen pictures for a reviewer: PNG files in the folder named by
// VEVORO_GALLERY_DIR, or in a temporary folder (removed at exit) when the
// variable is unset, so every run exercises the drawing.

#include <QString>

#include <functional>

class QWidget;

namespace gallery {

QString folder();

// Shows `widget` offscreen at its size, lets it settle and writes it as
// NAME.png. False when it could not be shown or written.
bool shoot(QWidget* widget, const QString& name);

// Writes `widget` once per console language, as NAME_english.png,
// NAME_simplified.png and NAME_traditional.png, after `applyLanguage` has
// run with that language set (a page's SetText(), say). The language the
// console had is set again afterwards.
bool shootInLanguages(QWidget* widget, const QString& name, const std::function<void()>& applyLanguage);

} // namespace gallery
