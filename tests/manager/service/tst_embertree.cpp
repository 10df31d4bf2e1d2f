// The Ember+ provider's fixed tree: its shape, the ids that pack each element's path, the
// fields, values and access of the elements control systems rely on, and the path search.
#include <QtTest>

#include "manager/service/emberserver.h"

using Node = EmberServer::__SampleNode;
using namespace tk::ember;

// Builds one tree before the tests, which then just read it, so their order doesn't matter. Paths
// are child indices counted from below the container: { 0 } is the root element and { 0, 2, 4 }
// the fifth child of its third child. The test that frees a tree makes its own.
class TstEmberTree : public QObject
{
    Q_OBJECT

private:
    Node m_container;

    // Gives a pointer into m_container, which keeps ownership. The tests dereference the result at
    // once, so pass paths that exist; for others elementAt answers null.
    Node *at(std::initializer_list<int> path)
    {
        return EmberServer::elementAt(&m_container, GlowPath(path));
    }
    // Visits an element before its children. Each call has its own copy of the path, extended by
    // one index per level, so siblings never see each other's steps.
    static void walk(const Node *e, QList<int> path,
        const std::function<void(const Node *, const QList<int> &)> &visit)
    {
        visit(e, path);
        for (int i = 0; i < e->childCount(); ++i)
            walk(e->child(i), path + QList<int> { i }, visit);
    }

private slots:
    void initTestCase() { EmberServer::buildTree(&m_container); }

    void shapeAndIds()
    {
        QCOMPARE(m_container.childCount(), 1);
        QCOMPARE(m_container.child(0)->contents.identifier, QByteArray("root"));
        // Indexed by kind, so each kind value must stay below 4.
        int counts[4] = {};
        QSet<int> ids;
        // A return or a failed check in the lambda ends that one visit; walk still goes on to the
        // children and siblings.
        walk(m_container.child(0), { 0 }, [&](const Node *e, const QList<int> &path) {
            ++counts[e->kind];
            if (e->kind == EmberServer::kNode) {
                QCOMPARE(e->id, -1);
                QCOMPARE(e->fields, quint32(0x03));
                return;
            }
            // Parameters and functions sit at depth 3; their id packs the path.
            QCOMPARE(path.size(), 3);
            // One byte per level with the lowest byte left zero: { 0, 2, 4 } gives 2 << 16 | 4 <<
            // 8 = 0x20400. An index above 255 would spill into the byte of the level above.
            QCOMPARE(e->id, path[0] << 24 | path[1] << 16 | path[2] << 8);
            QVERIFY(!ids.contains(e->id));
            ids.insert(e->id);
            QVERIFY(e->childCount() == 0);
        });
        QCOMPARE(counts[EmberServer::kNode], 9);
        QCOMPARE(counts[EmberServer::kParameter], 45);
        QCOMPARE(counts[EmberServer::kFunction], 10);
        const QList<QByteArray> nodes { "identity", "Commands", "Connection Info",
            "SIP and STUN Info", "Audio IO", "Recording", "Play", "Remote" };
        // The order counts as well as the names, since a group's position is the second step of
        // the paths below it and so part of their ids.
        QCOMPARE(m_container.child(0)->childCount(), nodes.size());
        for (int i = 0; i < nodes.size(); ++i)
            QCOMPARE(at({ 0, i })->contents.identifier, nodes.at(i));
    }

    void elements_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("type");
        // The path { 0, 0, 0 } packs to 0, so 0 is a real id here and -1 marks a node instead.
        QTest::newRow("product") << QList<int> { 0, 0, 0 } << QByteArray("product") << 0x0 << 0x27
                                 << 1 << int(ValueType::String);
        QTest::newRow("group") << QList<int> { 0, 0, 6 } << QByteArray("group") << 0x600 << 0x3F
                               << 3 << int(ValueType::Integer);
        QTest::newRow("Status") << QList<int> { 0, 2, 0 } << QByteArray("Status") << 0x20000
                                << 0x4027 << 1 << int(ValueType::Integer);
        QTest::newRow("Station") << QList<int> { 0, 2, 4 } << QByteArray("Station") << 0x20400
                                 << 0x27 << 3 << int(ValueType::String);
        QTest::newRow("Live Vu values") << QList<int> { 0, 2, 8 } << QByteArray("Live Vu values")
                                        << 0x20800 << 0x27 << 1 << int(ValueType::Octets);
        QTest::newRow("Connection Time") << QList<int> { 0, 2, 10 } << QByteArray("Connection Time")
                                         << 0x20a00 << 0x27 << 1 << int(ValueType::String);
        QTest::newRow("ZUNO-DX routing") << QList<int> { 0, 7, 0 } << QByteArray("ZUNO-DX routing")
                                         << 0x70000 << 0x4027 << 3 << int(ValueType::Integer);
        QTest::newRow("Disconnect") << QList<int> { 0, 1, 0 } << QByteArray("Disconnect") << 0x10000
                                    << 0x03 << 0 << int(ValueType::None);
        // The -1 becomes 0xFFFFFFFF in the quint32 comparison, so every field bit is expected to
        // be set, unlike Disconnect with just 0x03.
        QTest::newRow("Connect") << QList<int> { 0, 1, 2 } << QByteArray("Connect") << 0x10200 << -1
                                 << 0 << int(ValueType::None);
    }
    void elements()
    {
        QFETCH(QList<int>, path);
        QFETCH(QByteArray, identifier);
        QFETCH(int, id);
        QFETCH(int, fields);
        QFETCH(int, access);
        QFETCH(int, type);
        const Node *e = EmberServer::elementAt(&m_container, path);
        QVERIFY(e);
        QCOMPARE(e->contents.identifier, identifier);
        QCOMPARE(e->id, id);
        QCOMPARE(e->fields, quint32(fields));
        QCOMPARE(e->contents.access, access);
        QCOMPARE(int(e->contents.value.type), type);
    }

    void values()
    {
        QCOMPARE(at({ 0, 0, 0 })->contents.value.text, QByteArray("Tesk Studio"));
        QCOMPARE(at({ 0, 0, 1 })->contents.value.text, QByteArray("Vornhal Audio"));
        QCOMPARE(at({ 0, 0, 5 })->contents.value.text, QByteArray(".."));
        const Node *group = at({ 0, 0, 6 });
        QCOMPARE(group->contents.value.integer, 1);
        QCOMPARE(group->contents.minimum, GlowValue::ofInteger(0));
        QCOMPARE(group->contents.maximum, GlowValue::ofInteger(12));
        // The names are separated by newlines, and a trailing one would make an eleventh, empty
        // part. Index 9 is therefore the last name.
        QCOMPARE(at({ 0, 2, 0 })->contents.enumeration.split('\n').size(), 10);
        QCOMPARE(at({ 0, 2, 0 })->contents.enumeration.split('\n').at(9), QByteArray("UDP Error"));
        // QByteArray comparison includes the length, so this pins six zero bytes, as many as there
        // are names in the description's brackets.
        QCOMPARE(at({ 0, 2, 8 })->contents.value.octets, QByteArray(6, '\0'));
        QCOMPARE(at({ 0, 2, 17 })->contents.value.octets, QByteArray(9, '\0'));
        QCOMPARE(at({ 0, 2, 8 })->contents.description,
            QByteArray("for simple display[mdVuI, pVuI, mdVuO, pVuO, pJitI, pJitO] = 0..60 "
                       "overload = 80 "));
        const Node *connect = at({ 0, 1, 2 });
        QCOMPARE(connect->contents.arguments.size(), 1);
        QCOMPARE(connect->contents.arguments.at(0).name, QByteArray("ExtCon"));
        QCOMPARE(connect->contents.arguments.at(0).type, ValueType::String);
        QCOMPARE(at({ 0, 1, 5 })->contents.arguments.at(0).type, ValueType::Boolean);
        QVERIFY(at({ 0, 1, 7 })->contents.arguments.isEmpty());
        QCOMPARE(
            at({ 0, 1, 9 })->contents.identifier, QByteArray("Text Message Receive Acknowledge"));
    }

    void pathSearch_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<int>("used");
        QTest::addColumn<QByteArray>("reached"); // identifier, "" for the container
        QTest::newRow("empty") << QList<int> {} << 0 << QByteArray();
        QTest::newRow("root") << QList<int> { 0 } << 1 << QByteArray("root");
        QTest::newRow("group") << QList<int> { 0, 0, 6 } << 3 << QByteArray("group");
        // Steps 0, 2 and 4 match, then Station has no child for the 7, so three steps are used and
        // the search stays at Station.
        QTest::newRow("too deep") << QList<int> { 0, 2, 4, 7 } << 3 << QByteArray("Station");
        QTest::newRow("no such child")
            << QList<int> { 0, 2, 99 } << 2 << QByteArray("Connection Info");
        // The container has just one child, so the first step already fails and the search ends
        // where it began.
        QTest::newRow("no such top") << QList<int> { 1 } << 0 << QByteArray();
    }
    void pathSearch()
    {
        QFETCH(QList<int>, path);
        QFETCH(int, used);
        QFETCH(QByteArray, reached);
        // Goes in as the number of steps offered and comes back as the number matched: 4 becomes 3
        // for the "too deep" row.
        int length = int(path.size());
        const Node *e = EmberServer::findNode(&m_container, path.constData(), length);
        QCOMPARE(length, used);
        QCOMPARE(e->contents.identifier, reached);
        // Only a path that names an element exactly finds it.
        const Node *exact = EmberServer::elementAt(&m_container, path);
        // The empty path counts as exact too: 0 steps used of 0 finds the container itself rather
        // than null.
        QCOMPARE(exact != nullptr, used == path.size());
    }

    void freedTreeIsEmpty()
    {
        // Lives on the stack and is read again after the free, so sampleNode_free has to empty the
        // node without deleting it.
        Node container;
        EmberServer::buildTree(&container);
        QCOMPARE(container.child(0)->childCount(), 8);
        EmberServer::sampleNode_free(&container);
        QCOMPARE(container.childCount(), 0);
        QVERIFY(container.contents.identifier.isNull());
    }
};

QTEST_GUILESS_MAIN(TstEmberTree)
#include "tst_embertree.moc"
