#pragma once
// A group box with its caption in raised 3D text over an inset bevel.
// Children are placed at fixed positions by whoever fills it.

#include <QWidget>

namespace cvt::ui {

class BevelGroupBox : public QWidget {
    Q_OBJECT

public:
    explicit BevelGroupBox(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // Height of the caption line; children start below it.
    static int captionHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

}  // namespace cvt::ui
