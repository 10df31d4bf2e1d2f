// Pictures of the audio I/O dialog over the device table, for review:
// audioio_screenshots <folder> writes audioio-*.png there (tools/screenshot-audioio.sh).
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/audioio/chooseaudioio.h"
#include "app/audioio/matrixselection.h"
#include "tableaudioiocontrol.h"

namespace {

bool waitForLists(QTreeWidget *inputs)
{
    return QTest::qWaitFor([inputs] { return inputs->topLevelItemCount() > 0; }, 15000);
}

bool select(QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentItem(found.first());
    return true;
}

bool save(QWidget *w, const QString &folder, const char *name)
{
    QApplication::processEvents();
    const QString path
        = folder + QStringLiteral("/audioio-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: audioio_screenshots <folder>");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("instance.tkup")), QSettings::IniFormat);
    tk::test::TableAudioIOControl control = tk::test::TableAudioIOControl::standard();
    chooseaudioio dialog(&control, &settings);
    dialog.show();
    auto *inputs = dialog.findChild<QTreeWidget *>(QStringLiteral("inputdevices"));
    auto *outputs = dialog.findChild<QTreeWidget *>(QStringLiteral("outputdevices"));
    if (!waitForLists(inputs))
        return 1;
    bool ok = save(&dialog, folder, "defaults");

    // Eight channels routed to a four-channel stream; 64 channels to stereo.
    select(inputs, QStringLiteral("Octo Interface"));
    auto *layout = dialog.findChild<QComboBox *>(QStringLiteral("UseInputsModes"));
    layout->setCurrentIndex(4);
    QMetaObject::invokeMethod(layout, "activated", Q_ARG(int, 4));
    auto *in = dialog.findChild<matrixSelection *>(QStringLiteral("InputMatrix"));
    for (int c = 0; c < 4; ++c)
        in->check(4 + c, c);
    select(outputs, QStringLiteral("Big Router"));
    auto *out = dialog.findChild<matrixSelection *>(QStringLiteral("OutputMatrix"));
    out->check(10, 0);
    out->check(11, 1);
    ok = save(&dialog, folder, "routing") && ok;

    // Partner interface.
    select(inputs, QStringLiteral("OXEL One"));
    ok = save(&dialog, folder, "partner") && ok;

    // NDI sources.
    auto *driver = dialog.findChild<QComboBox *>(QStringLiteral("asio"));
    driver->setCurrentIndex(1);
    QTest::qWait(100);
    if (!QTest::qWaitFor(
            [inputs] {
                return !inputs->findItems(QStringLiteral("STUDIO (NDI Source A)"), Qt::MatchExactly)
                            .isEmpty();
            },
            15000))
        return 1;
    select(inputs, QStringLiteral("STUDIO (NDI Source A)"));
    ok = save(&dialog, folder, "ndi") && ok;
    return ok ? 0 : 1;
}
