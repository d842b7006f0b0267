/*
 * Loads Qt's base translation for a locale and installs it.
 */
#include "window/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

bool LoadQtTranslations(QCoreApplication& Application, const QLocale& Locale) {
  // The translator must outlive this call once installed, so the application owns it.
  auto* translator = new QTranslator(&Application);
  if (!translator->load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
