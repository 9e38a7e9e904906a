#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Starts the program as the desktop would (start-up, then the application's
// Open event) and ends it after each test.
class RunningApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs `act` on the modal dialog once one is showing; fails the test (and
// closes the dialog) when none appears within a few seconds.
void whenModal(std::function<void(QWidget *)> act);

// Processes deferred deletions, so closed windows are really gone.
void flushDeletes();

// What the window system sends when the user clicks the window's close box.
void clickCloseBox(QWidget *window);

// Drags a file over a widget and drops it there; true when the widget took it.
bool dropFile(QWidget *target, const QString &path);

// Makes the window active and waits until the platform says it is.
bool activate(QWidget *window);

// Chooses a menu item by name, as a click on it would.
void chooseMenu(const char *name);
// Whether a menu item is enabled after the menus are brought up to date.
bool menuEnabled(const char *name);
