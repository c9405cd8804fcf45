#include <bus/amqp/brokeraddress.h>
#include <messagelog.h>

#include <QTemporaryDir>
#include <QtTest>

class tst_BrokerAddress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parts_data();
    void parts();
    void refusals_data();
    void refusals();
    void passwordSources();
    void anArgumentHoldsNoPassword();
    void aPasswordFileOpenToOthersIsReported();
    void displayHoldsNoPassword();
};

void tst_BrokerAddress::init()
{
    qunsetenv(BrokerAddress::PASSWORD_VARIABLE);
}

void tst_BrokerAddress::parts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("virtualHost");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString ca = QStringLiteral("?cacert=") + QFINDTESTDATA("tst_brokeraddress.cpp");
    QTest::newRow("whole") << "amqp://box1:secret@bus.local:5999/selmar"
                           << "bus.local" << 5999 << false << "selmar"
                           << "box1"
                           << "secret";
    QTest::newRow("default port and virtual host") << "amqp://box1:secret@10.0.0.7"
                                                   << "10.0.0.7" << 5672 << false << "/"
                                                   << "box1"
                                                   << "secret";
    QTest::newRow("empty virtual host") << "amqp://box1:secret@h/"
                                        << "h" << 5672 << false << "/"
                                        << "box1"
                                        << "secret";
    QTest::newRow("slash as virtual host") << "amqp://box1:secret@h/%2F"
                                           << "h" << 5672 << false << "/"
                                           << "box1"
                                           << "secret";
    QTest::newRow("encrypted") << QStringLiteral("amqps://box1:secret@h/v") + ca << "h" << 5671
                               << true << "v"
                               << "box1"
                               << "secret";
    QTest::newRow("special characters")
        << QStringLiteral("amqp://%D0%BA%3A1:p%40%2F%3A%25%D1%8F@h/v") << "h" << 5672 << false
        << "v" << QStringLiteral("к:1") << QStringLiteral("p@/:%я");
    QTest::newRow("blanks around") << "  amqp://box1:secret@h/v \n"
                                   << "h" << 5672 << false << "v"
                                   << "box1"
                                   << "secret";
}

void tst_BrokerAddress::parts()
{
    QFETCH(QString, text);
    QString error;
    const std::optional<BrokerAddress> address = BrokerAddress::parse(text, &error);
    QVERIFY2(address, qPrintable(error));
    QTEST(address->host(), "host");
    QTEST(int(address->port()), "port");
    QTEST(address->isEncrypted(), "encrypted");
    QTEST(address->virtualHost(), "virtualHost");
    QTEST(address->user(), "user");
    QTEST(address->password(), "password");
}

void tst_BrokerAddress::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");

    QTest::newRow("empty") << "" << QStringLiteral("начинаться с amqp://");
    QTest::newRow("another scheme") << "http://box1:geheim@h/" << QStringLiteral("начинаться");
    QTest::newRow("almost the scheme") << "amqpx://box1:geheim@h/" << QStringLiteral("начинаться");
    QTest::newRow("no host") << "amqp://box1:geheim@/v" << QStringLiteral("не");
    QTest::newRow("no user") << "amqp://h/v" << QStringLiteral("имя пользователя");
    QTest::newRow("no password") << "amqp://box1@h/v" << QStringLiteral("Нет пароля");
    QTest::newRow("port out of range")
        << "amqp://box1:geheim@h:70000/v" << QStringLiteral("не разобран");
    QTest::newRow("port zero") << "amqp://box1:geheim@h:0/v" << QStringLiteral("порт");
    QTest::newRow("raw percent in the password")
        << "amqp://box1:geheim%zz@h/v" << QStringLiteral("не разобран");
    QTest::newRow("two virtual hosts") << "amqp://box1:geheim@h/a/b" << QStringLiteral("%2F");
    QTest::newRow("unknown option")
        << "amqp://box1:geheim@h/v?verify=geheim" << QStringLiteral("неизвестный ключ");
    QTest::newRow("authority without encryption")
        << "amqp://box1:geheim@h/v?cacert=/etc/hostname" << QStringLiteral("amqps");
    QTest::newRow("no such authority file")
        << "amqps://box1:geheim@h/v?cacert=/nowhere/ca.pem" << QStringLiteral("/nowhere/ca.pem");
    QTest::newRow("no such password file")
        << "amqp://box1@h/v?passwordfile=/nowhere/pw" << QStringLiteral("/nowhere/pw");
}

void tst_BrokerAddress::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QString error;
    QVERIFY(!BrokerAddress::parse(text, &error));
    QVERIFY2(error.contains(part), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("geheim")), qPrintable(error));
}

void tst_BrokerAddress::passwordSources()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("pw")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("from file\r\nsecond line\n");
    file.close();
    const QString option = QStringLiteral("?passwordfile=") + file.fileName();
    QString error;

    qputenv(BrokerAddress::PASSWORD_VARIABLE, "from environment");
    QCOMPARE(BrokerAddress::parse(QStringLiteral("amqp://b@h/v"), &error)->password(),
             QStringLiteral("from environment"));
    QCOMPARE(BrokerAddress::parse(QStringLiteral("amqp://b@h/v") + option, &error)->password(),
             QStringLiteral("from file"));
    QCOMPARE(BrokerAddress::parse(QStringLiteral("amqp://b:own@h/v") + option, &error)->password(),
             QStringLiteral("own"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    QVERIFY(!BrokerAddress::parse(QStringLiteral("amqp://b@h/v") + option, &error));
    QVERIFY2(error.contains(QStringLiteral("пуст")), qPrintable(error));
}

void tst_BrokerAddress::anArgumentHoldsNoPassword()
{
    QString error;
    qputenv(BrokerAddress::PASSWORD_VARIABLE, "from environment");
    const auto address = BrokerAddress::parseArgument(QStringLiteral("amqp://b@h/v"), &error);
    QVERIFY2(address, qPrintable(error));
    QCOMPARE(address->password(), QStringLiteral("from environment"));
    QVERIFY(!qEnvironmentVariableIsSet(BrokerAddress::PASSWORD_VARIABLE));

    for (const char *text :
         {"amqp://b:geheim@h/v", " amqp://b:geheim@h/v ", "amqp://b:geheim@h/v?x=1"}) {
        QVERIFY2(!BrokerAddress::parseArgument(QString::fromLatin1(text), &error), text);
        QVERIFY2(error.contains(QStringLiteral("в командной строке")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("geheim")), qPrintable(error));
    }
}

void tst_BrokerAddress::aPasswordFileOpenToOthersIsReported()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("pw")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("geheim");
    file.close();
    const QString address = QStringLiteral("amqp://b@h/v?passwordfile=") + file.fileName();
    QString error;
    const MessageLog log;
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    QVERIFY(BrokerAddress::parse(address, &error));
    QCOMPARE(log.messages().size(), 0);
    for (const auto other : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | other));
        QVERIFY(BrokerAddress::parse(address, &error));
    }
    QCOMPARE(log.containing(QtWarningMsg, QStringLiteral("other users")).size(), 2);
    QVERIFY(log.containing(QtWarningMsg, QStringLiteral("geheim")).isEmpty());
}

void tst_BrokerAddress::displayHoldsNoPassword()
{
    QString error;
    const auto address = BrokerAddress::parse(QStringLiteral("amqp://box1:geheim@h/%2F"), &error);
    QVERIFY(address);
    QCOMPARE(address->toDisplayString(), QStringLiteral("amqp://box1@h:5672/%2F"));
}

QTEST_GUILESS_MAIN(tst_BrokerAddress)
#include "tst_brokeraddress.moc"
