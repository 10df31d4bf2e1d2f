// Network namespaces for tests that need real routers between two hosts: namespaces, veth
// pairs, addresses and nftables rules made with ip and nft, programs run inside a namespace, and
// the calling thread moved into one. Needs root. Every namespace the lab made goes when the lab
// goes, also after a failed test; one left by a crashed run of the same name is removed first.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tk::test {

// A program from PATH or from the usual sbin folders; empty when missing.
QString findSystemProgram(const char *name);

class NetLab
{
public:
    NetLab();
    ~NetLab();
    NetLab(const NetLab &) = delete;
    NetLab &operator=(const NetLab &) = delete;

    // ip and nft are there and a temporary folder could be made; else false with a reason.
    bool ready(QString *why) const;

    // Makes a namespace (after removing one of the same name) with its loopback up.
    bool addNamespace(const QString &name, QString *why);
    // Runs ip with the arguments; false with ip's message when it fails.
    bool ip(const QStringList &arguments, QString *why);
    // Runs every step in order, stopping at the first that fails.
    bool ipSteps(const QList<QStringList> &steps, QString *why);
    // Runs a program inside a namespace and waits for it; its output is appended to out.
    bool execIn(const QString &ns, const QString &program, const QStringList &arguments,
        QString *why, QByteArray *out = nullptr) const;
    // Loads an nftables rule set (nft -f) inside a namespace.
    bool loadRules(const QString &ns, const QByteArray &rules, QString *why);
    // Turns on IPv4 forwarding inside a namespace.
    bool enableForwarding(const QString &ns, QString *why);
    // Starts a long-running program inside a namespace; the caller owns the process. Since
    // ip netns exec ends in an exec, the process id is the program's.
    void startIn(QProcess &process, const QString &ns, const QString &program,
        const QStringList &arguments) const;

    // Moves the calling thread into a namespace (sockets it makes from then on are made there;
    // threads it starts inherit it). leave() brings it back to where it was at the first enter.
    bool enter(const QString &ns, QString *why);
    void leave();

    // A file in the lab's temporary folder with the given contents; its path.
    QString writeFile(const QString &name, const QByteArray &contents);

    // True when a UDP socket of the process (in the process's namespace) is bound to the port.
    static bool processHasUdpPort(qint64 pid, int port);

    // Leaves the namespace and deletes every namespace made; also done by the destructor.
    void tearDown();
    // Keeps the namespaces made so far past the lab's end (what a crashed run leaves).
    void forget() { m_namespaces.clear(); }

    QString ipProgram() const { return m_ip; }
    QString nftProgram() const { return m_nft; }

private:
    QTemporaryDir m_dir;
    QString m_ip;
    QString m_nft;
    QString m_sysctl;
    QStringList m_namespaces;
    int m_home = -1;
};

} // namespace tk::test
