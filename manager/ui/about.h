// The manager's about box: its logo beside its name and version, and OK.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;

class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    QLabel *logo = nullptr;
    QLabel *info = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
