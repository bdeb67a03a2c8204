#pragma once
// A one-line label that resizes itself to fit its caption, keeping its top
// left corner where it was placed.

#include <QLabel>

namespace cvt::ui {

class SimpleLabel : public QLabel {
    Q_OBJECT
public:
    explicit SimpleLabel(QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const { return text(); }
};

}  // namespace cvt::ui
