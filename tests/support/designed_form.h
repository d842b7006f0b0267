#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QXmlStreamReader>

// The window as its form file designs it, read from the file itself, so that the tests hold no
// copy of its layout: the place of its outer corner, the size of its client area, and each
// control's geometry, caption and whether it is shown at the start.
struct DesignedControl {
  QString name;
  QRect geometry;
  QString caption;
  bool shownAtStart = true;
};

struct DesignedForm {
  QPoint outerPlace;
  QSize clientSize;
  std::vector<DesignedControl> controls;  // in the form's order

  const DesignedControl& Control(const QString& Name) const {
    for (const DesignedControl& control : controls) {
      if (control.name == Name) return control;
    }
    throw std::out_of_range("the form has no control named " + Name.toStdString());
  }
};

namespace designed_form_reading {

// The numbers inside the value element the reader is in: <x>8</x><y>8</y>... by tag.
inline std::map<QString, int> Numbers(QXmlStreamReader& Xml) {
  std::map<QString, int> numbers;
  while (Xml.readNextStartElement()) numbers[Xml.name().toString()] = Xml.readElementText().toInt();
  return numbers;
}

// Reads the property element the reader is in into the form, or into Control if it belongs to
// one of the form's controls.
inline void ReadProperty(QXmlStreamReader& Xml, DesignedForm& Form, DesignedControl* Control) {
  QString const name = Xml.attributes().value(QStringLiteral("name")).toString();
  if (!Xml.readNextStartElement()) return;  // a property without a value
  if (name == QStringLiteral("geometry")) {
    std::map<QString, int> rect = Numbers(Xml);
    QRect const geometry(rect["x"], rect["y"], rect["width"], rect["height"]);
    if (Control != nullptr)
      Control->geometry = geometry;
    else
      Form.clientSize = geometry.size();
  } else if (name == QStringLiteral("outerPlace") && Control == nullptr) {
    std::map<QString, int> point = Numbers(Xml);
    Form.outerPlace = QPoint(point["x"], point["y"]);
  } else if (name == QStringLiteral("text") && Control != nullptr) {
    Control->caption = Xml.readElementText();
  } else if (name == QStringLiteral("visible") && Control != nullptr) {
    Control->shownAtStart = Xml.readElementText() != QStringLiteral("false");
  } else {
    Xml.skipCurrentElement();
  }
  Xml.skipCurrentElement();  // to the property's end
}

// Reads the widget element the reader is in: the form itself (Control is null), or a control.
inline void ReadWidget(QXmlStreamReader& Xml, DesignedForm& Form, DesignedControl* Control) {
  while (Xml.readNextStartElement()) {
    if (Xml.name() == QStringLiteral("property")) {
      ReadProperty(Xml, Form, Control);
    } else if (Xml.name() == QStringLiteral("widget") && Control == nullptr) {
      DesignedControl child;
      child.name = Xml.attributes().value(QStringLiteral("name")).toString();
      ReadWidget(Xml, Form, &child);
      Form.controls.push_back(child);
    } else {
      Xml.skipCurrentElement();
    }
  }
}

inline DesignedForm Read(const QString& Path) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read the form file " + Path.toStdString());
  }
  QXmlStreamReader xml(&file);
  DesignedForm form;
  if (xml.readNextStartElement()) {  // <ui>
    while (xml.readNextStartElement()) {
      if (xml.name() == QStringLiteral("widget"))
        ReadWidget(xml, form, nullptr);
      else
        xml.skipCurrentElement();
    }
  }
  if (xml.hasError() || form.controls.empty()) {
    throw std::runtime_error("the form file " + Path.toStdString() +
                             " could not be read: " + xml.errorString().toStdString());
  }
  return form;
}

}  // namespace designed_form_reading

// The window's form file (DESIGNED_FORM, its path), read once.
inline const DesignedForm& TheDesignedForm() {
  static DesignedForm const form = designed_form_reading::Read(QStringLiteral(DESIGNED_FORM));
  return form;
}
