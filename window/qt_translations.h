#pragma once

#include <QCoreApplication>
#include <QLocale>

// Installs the translation of Qt's own texts (the edit fields' context menu, the standard
// dialog buttons) for Locale, from Qt's translations folder. Returns false, and leaves the
// texts in English, when no translation for it is installed.
bool LoadQtTranslations(QCoreApplication& Application, const QLocale& Locale = QLocale::system());
