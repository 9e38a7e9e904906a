#pragma once

#include <QWidget>

#include <functional>

namespace platform {

// A pair of small arrow buttons, one above the other: a press on the upper
// half raises Up, on the lower half Down.
class UpDownArrows : public QWidget {
public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    std::function<void()> Up;
    std::function<void()> Down;

    // Where a press at this height lands.
    bool isUpperHalf(int y) const { return y < height() / 2; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Pressed { None, Up, Down };
    Pressed m_pressed = Pressed::None;
};

} // namespace platform
