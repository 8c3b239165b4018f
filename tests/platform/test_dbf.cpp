// The dBase table layer against tables laid out from the public dBase III format (built here byte
// by byte), tables made by an independent writer (python3-dbf) and read back by another reader
// (python3-dbfread).
#include "platform/dbf/DbfTable.h"

#include "tests/support/LeitorDbf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Desc {
    const char* name;
    char type;
    int length;
    int decimals;
};

// dBase III: 32-byte header (version, YYMMDD, record count LE32, header length LE16, record
// length LE16, 20 reserved bytes; byte 28 the production-index flag), 32-byte field descriptors
// (name 11 bytes NUL-padded, type, 4 reserved, length, decimals, 14 reserved), 0x0D, the records
// (deletion flag + fields), 0x1A.
QByteArray dbase3(const QVector<Desc>& fields, const QVector<QByteArray>& rows, quint8 version = 0x03, quint8 mdx = 0)
{
    int recLen = 1;
    for (const Desc& d : fields) recLen += d.length;
    const int headLen = 32 + 32 * fields.size() + 1;
    QByteArray b(32, '\0');
    b[0] = char(version);
    b[1] = char(125); b[2] = 1; b[3] = 10;
    const quint32 n = quint32(rows.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = char((n >> (8 * i)) & 0xFF);
    b[8] = char(headLen & 0xFF); b[9] = char(headLen >> 8);
    b[10] = char(recLen & 0xFF); b[11] = char(recLen >> 8);
    b[28] = char(mdx);
    for (const Desc& d : fields) {
        QByteArray f(32, '\0');
        const QByteArray nm(d.name);
        f.replace(0, nm.size(), nm);
        f[11] = d.type;
        f[16] = char(d.length);
        f[17] = char(d.decimals);
        b.append(f);
    }
    b.append(char(0x0D));
    for (const QByteArray& r : rows) {
        EXPECT_EQ(r.size(), recLen) << r.constData();
        b.append(r);
    }
    b.append(char(0x1A));
    return b;
}

// The same bytes with another row count in the header.
QByteArray comContagem(QByteArray b, quint8 n)
{
    b[4] = char(n);
    return b;
}
// The same bytes with another language driver (header byte 29).
QByteArray comDriver(QByteArray b, quint8 driver)
{
    b[29] = char(driver);
    return b;
}

const QVector<Desc> kVendas = {{"NRO_CAI", 'N', 3, 0}, {"OPERADOR", 'C', 10, 0}, {"CAI_LIB", 'L', 1, 0},
                               {"DATA_VEN", 'D', 8, 0}, {"SUB_TOT", 'N', 10, 2}};

class Dbf : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString p = m_dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    QTemporaryDir m_dir;
};

TEST_F(Dbf, ReadsTheRowsOfATableLaidOutByHand)
{
    const QString p = write(QStringLiteral("Vendas.dbf"),
                            dbase3(kVendas, {QByteArray("  12S\xe3o Jo\xe3o  T20250110    100.00"),
                                             QByteArray("*  3Apagado   F            -12.50")}));
    vk::dbf::Table t = vk::dbf::Table::open(p);
    ASSERT_EQ(t.recordCount(), 2);
    ASSERT_EQ(t.fields().size(), 5);
    const vk::dbf::Record r = t.read(0);
    EXPECT_FALSE(r.isDeleted());
    EXPECT_EQ(r.decimal(QStringLiteral("nro_cai")).toString(), QStringLiteral("12"));
    EXPECT_EQ(r.text(QStringLiteral("Operador")), QStringLiteral("São João"));
    EXPECT_TRUE(r.boolean(QStringLiteral("Cai_Lib")));
    EXPECT_EQ(r.date(QStringLiteral("Data_Ven")), QDate(2025, 1, 10));
    EXPECT_EQ(r.decimal(QStringLiteral("Sub_Tot")).toString(), QStringLiteral("100.00"));
    const vk::dbf::Record d = t.read(1);
    EXPECT_TRUE(d.isDeleted());
    EXPECT_EQ(d.decimal(QStringLiteral("Sub_Tot")).toString(), QStringLiteral("-12.50"));
    EXPECT_FALSE(d.date(QStringLiteral("Data_Ven")).isValid());
}

TEST_F(Dbf, EmptiesKeepingTheHeaderThenAppendsAndEditsRowsAnotherReaderReads)
{
    const QString p = write(QStringLiteral("Vendas.dbf"),
                            dbase3(kVendas, {QByteArray("  12Jose      T20250110    100.00")}));
    {
        vk::dbf::Table t = vk::dbf::Table::open(p);
        t.zap();
        EXPECT_EQ(t.recordCount(), 0);
        vk::dbf::Record r = t.blank();
        r.set(QStringLiteral("NRO_CAI"), 7);
        r.set(QStringLiteral("OPERADOR"), QStringLiteral("Conceição da Silva")); // cut to 10
        r.set(QStringLiteral("CAI_LIB"), true);
        r.set(QStringLiteral("DATA_VEN"), QDate(2026, 12, 15));
        r.set(QStringLiteral("SUB_TOT"), vk::Decimal::parse(QStringLiteral("12.345"))); // half to even
        t.append(r);
        r.set(QStringLiteral("SUB_TOT"), vk::Decimal::parse(QStringLiteral("-0.5")));
        r.set(QStringLiteral("CAI_LIB"), false);
        t.append(r);
        vk::dbf::Record e = t.read(0);
        e.set(QStringLiteral("Operador"), QStringLiteral("Ana"));
        t.update(0, e);
    }
    EXPECT_EQ(QFileInfo(p).size(), 32 + 5 * 32 + 1 + 2 * 33 + 1);
    EXPECT_EQ(vk::test::dbfread(p), QStringLiteral("7|Ana|True|2026-12-15|12.34\n7|Conceição|False|2026-12-15|-0.5"));
}

TEST_F(Dbf, FillsATemplateMadeByAnIndependentWriter)
{
    const QString p = m_dir.filePath(QStringLiteral("Config2.dbf"));
    vk::test::pythonDebian(QStringLiteral("import sys, dbf\n"
                          "t = dbf.Table(sys.argv[1], 'Nro_Cai N(3,0); Operador C(15); Cai_Lib L; Senha C(20); Prazo N(4,0)', "
                          "dbf_type='db3', codepage='cp1252')\n"
                          "t.open(dbf.READ_WRITE)\n"
                          "t.append((9, 'antigo', False, '', 0))\n"
                          "t.close()\n"),
           {p});
    {
        vk::dbf::Table t = vk::dbf::Table::open(p);
        ASSERT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.read(0).text(QStringLiteral("OPERADOR")), QStringLiteral("antigo"));
        t.zap();
        vk::dbf::Record r = t.blank();
        r.set(QStringLiteral("Nro_Cai"), 3);
        r.set(QStringLiteral("Operador"), QStringLiteral("CAIXA 03"));
        r.set(QStringLiteral("Cai_Lib"), true);
        r.set(QStringLiteral("Prazo"), QStringLiteral("30"));
        t.append(r);
    }
    EXPECT_EQ(vk::test::dbfread(p), QStringLiteral("3|CAIXA 03|True||30"));
}

// Each table is read and written in the code page its language driver names, as python3-dbf
// marked it; python3-dbfread, taking the code page from the header too, reads what was written.
TEST_F(Dbf, ReadsAndWritesInTheCodePageTheHeaderNames)
{
    for (const char* cp : {"cp850", "cp1252"}) {
        SCOPED_TRACE(cp);
        const QString p = m_dir.filePath(QStringLiteral("t_%1.dbf").arg(QLatin1String(cp)));
        vk::test::pythonDebian(QStringLiteral("import sys, dbf\n"
                                              "t = dbf.Table(sys.argv[1], 'Nome C(20)', dbf_type='db3', codepage=sys.argv[2])\n"
                                              "t.open(dbf.READ_WRITE)\n"
                                              "t.append(('ÉRICA MÜLLER Ção',))\n"
                                              "t.close()\n"),
                               {p, QLatin1String(cp)});
        {
            vk::dbf::Table t = vk::dbf::Table::open(p);
            EXPECT_EQ(t.read(0).text(QStringLiteral("Nome")), QStringLiteral("ÉRICA MÜLLER Ção"));
            vk::dbf::Record r = t.blank();
            r.set(QStringLiteral("Nome"), QStringLiteral("Conceição Ávila"));
            t.append(r);
        }
        EXPECT_EQ(vk::test::pythonDebian(QStringLiteral("import sys, dbfread\n"
                                                        "for r in dbfread.DBF(sys.argv[1]): print(list(r.values())[0])\n"),
                                         {p}),
                  QStringLiteral("ÉRICA MÜLLER Ção\nConceição Ávila"));
    }
    // A character the table's code page lacks is refused naming the field, never changed.
    const QString p = write(QStringLiteral("dos.dbf"), comDriver(dbase3(kVendas, {}), 0x02));
    vk::dbf::Table t = vk::dbf::Table::open(p);
    vk::dbf::Record r = t.blank();
    try {
        r.set(QStringLiteral("Operador"), QStringLiteral("5 €"));
        ADD_FAILURE() << "the euro sign went into a code page 850 table";
    } catch (const vk::dbf::DbfError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("OPERADOR"))) << e.what();
    }
}

TEST_F(Dbf, RefusesWhatItWouldDamage)
{
    struct Caso {
        const char* nome;
        QByteArray bytes;
        const char* mensagem;
    };
    const QVector<Caso> casos = {
        {"memo_header.dbf", dbase3(kVendas, {}, 0x83), "campos memo"},
        {"memo_field.dbf", dbase3({{"OBS", 'M', 10, 0}}, {}), "campos memo"},
        {"mdx.dbf", dbase3(kVendas, {}, 0x03, 1), "índice de produção"},
        {"binary.dbf", dbase3({{"VALOR", 'I', 4, 0}}, {}), "de um tipo (I)"},
        {"short.dbf", QByteArray("\x03\x7d\x01\x0a", 4), "não é uma tabela dBase"},
        {"text.dbf", QByteArray(64, 'x'), "não é uma tabela dBase"},
        {"truncated.dbf", dbase3(kVendas, {QByteArray("  12Jose      T20250110    100.00")}).left(200), "incompleta"},
        {"shortheader.dbf", comContagem(dbase3(kVendas, {QByteArray("  12Jose      T20250110    100.00"),
                                                         QByteArray("  13Ana       T20250110     10.00")}), 1),
         "o cabeçalho conta 1 registros e o arquivo guarda 2"},
        {"shiftjis.dbf", comDriver(dbase3(kVendas, {}), 0x7B), "página de código"},
    };
    for (const Caso& c : casos) {
        const QString p = write(QString::fromLatin1(c.nome), c.bytes);
        try {
            vk::dbf::Table::open(p);
            ADD_FAILURE() << c.nome << " opened";
        } catch (const vk::dbf::DbfError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << c.nome << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.nome))) << e.what();
        }
    }
    EXPECT_THROW(vk::dbf::Table::open(m_dir.filePath(QStringLiteral("absent.dbf"))), vk::dbf::DbfError);
}

// Tables with memo fields and Visual FoxPro tables, made by an independent writer
// (python3-dbf): dBase III with its .dbt, FoxPro 2 and Visual FoxPro with their .fpt. Opened to
// be read, every field reads as the writer wrote it (the memo's text from its file, Visual
// FoxPro's binary integer, currency and date-time); opened to be written, each is refused
// naming the table and what it is; a memo file missing refuses the table naming it.
TEST_F(Dbf, ReadsMemoFieldsAndVisualFoxProTablesAnotherWriterMade)
{
    const QString pasta = m_dir.path();
    vk::test::pythonDebian(QStringLiteral("import sys, dbf, datetime\n"
                                          "pasta = sys.argv[1]\n"
                                          "for nome, tipo, extra in [('memo_db3', 'db3', ''), ('memo_fp', 'fp', ''),\n"
                                          "                          ('memo_vfp', 'vfp', '; Qtd I; Preco Y; Quando T')]:\n"
                                          "    t = dbf.Table(pasta + '/' + nome, 'Nro_Cupom N(8,0); Obs M; Data_Ven D; Qtd_Ven N(12,3)' + extra,\n"
                                          "                  dbf_type=tipo, codepage='cp1252')\n"
                                          "    t.open(dbf.READ_WRITE)\n"
                                          "    r = {'nro_cupom': 7, 'obs': 'Entregar após as 18h, ' * 40 + 'fim', 'data_ven': datetime.date(2025, 1, 10),\n"
                                          "         'qtd_ven': 1.5}\n"
                                          "    if tipo == 'vfp':\n"
                                          "        r.update(qtd=-42, preco=12.25, quando=datetime.datetime(2025, 1, 10, 18, 30))\n"
                                          "    t.append(r)\n"
                                          "    t.append({'nro_cupom': 8, 'data_ven': datetime.date(2025, 1, 11), 'qtd_ven': 2})\n"
                                          "    t.close()\n"),
                           {pasta});
    const QString longa = QStringLiteral("Entregar após as 18h, ").repeated(40) + QStringLiteral("fim");
    for (const char* nome : {"memo_db3.dbf", "memo_fp.dbf", "memo_vfp.dbf"}) {
        SCOPED_TRACE(nome);
        const QString p = m_dir.filePath(QLatin1String(nome));
        const vk::dbf::Table t = vk::dbf::Table::open(p, {}, vk::dbf::Access::ReadOnly);
        ASSERT_EQ(t.recordCount(), 2);
        const vk::dbf::Record a = t.read(0), b = t.read(1);
        EXPECT_EQ(a.decimal(QStringLiteral("Nro_Cupom")).toString(), QStringLiteral("7"));
        EXPECT_EQ(a.text(QStringLiteral("Obs")), longa);
        EXPECT_EQ(a.date(QStringLiteral("Data_Ven")), QDate(2025, 1, 10));
        EXPECT_EQ(a.decimal(QStringLiteral("Qtd_Ven")).toString(), QStringLiteral("1.500"));
        EXPECT_EQ(b.text(QStringLiteral("Obs")), QString());
        EXPECT_EQ(b.date(QStringLiteral("Data_Ven")), QDate(2025, 1, 11));
        if (QLatin1String(nome) == QLatin1String("memo_vfp.dbf")) {
            EXPECT_EQ(a.decimal(QStringLiteral("Qtd")).toString(), QStringLiteral("-42"));
            EXPECT_EQ(a.decimal(QStringLiteral("Preco")).toString(), QStringLiteral("12.2500"));
            EXPECT_EQ(a.date(QStringLiteral("Quando")), QDate(2025, 1, 10));
        }
        // To be written: refused, naming the table and why.
        try {
            vk::dbf::Table::open(p);
            ADD_FAILURE() << "opened to be written";
        } catch (const vk::dbf::DbfError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(nome))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("campos memo")) || e.message().contains(QStringLiteral("Visual FoxPro"))) << e.what();
        }
    }
    try {
        vk::dbf::Table::open(m_dir.filePath(QStringLiteral("memo_vfp.dbf")));
        ADD_FAILURE() << "a Visual FoxPro table opened to be written";
    } catch (const vk::dbf::DbfError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A tabela memo_vfp.dbf é do Visual FoxPro"))) << e.what();
    }
    // Without its memo file the table is refused at the opening, naming both.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("memo_db3.dbt"))));
    try {
        vk::dbf::Table::open(m_dir.filePath(QStringLiteral("memo_db3.dbf")), {}, vk::dbf::Access::ReadOnly);
        ADD_FAILURE() << "opened without its memo file";
    } catch (const vk::dbf::DbfError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("memo_db3.dbf"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(memo_db3.dbt)"))) << e.what();
    }
    // A memo block beyond its file (a memo file of another day) names the field and the block.
    QFile fpt(m_dir.filePath(QStringLiteral("memo_fp.fpt")));
    ASSERT_TRUE(fpt.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fpt.resize(512));
    fpt.close();
    const vk::dbf::Table t = vk::dbf::Table::open(m_dir.filePath(QStringLiteral("memo_fp.dbf")), {}, vk::dbf::Access::ReadOnly);
    try {
        t.read(0).text(QStringLiteral("Obs"));
        ADD_FAILURE() << "a block beyond the memo file read";
    } catch (const vk::dbf::DbfError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O campo memo OBS da tabela memo_fp.dbf aponta para o bloco"))) << e.what();
    }
}

// The version byte says which memo file a table has (dBase III 0x83 and IV 0x8B: .dbt; FoxPro
// 0xF5: .fpt), as the independent reader (python3-dbf) reads it: a memo file of the other kind
// beside the table (another table's, or one left from before) is never read in its place, and
// its own missing is told even with the other one there.
TEST_F(Dbf, TheVersionByteSaysWhichMemoFileATableHas)
{
    const QString pasta = m_dir.path();
    vk::test::pythonDebian(QStringLiteral("import sys, dbf\n"
                                          "for nome, tipo in [('d3', 'db3'), ('fp', 'fp')]:\n"
                                          "    t = dbf.Table(sys.argv[1] + '/' + nome, 'Nro N(4,0); Obs M', dbf_type=tipo, codepage='cp1252')\n"
                                          "    t.open(dbf.READ_WRITE)\n"
                                          "    t.append({'nro': 1, 'obs': 'memo do ' + tipo + ', ' * 30 + 'fim'})\n"
                                          "    t.close()\n"),
                           {pasta});
    // Stale files of the other kind beside each table.
    ASSERT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("fp.fpt")), m_dir.filePath(QStringLiteral("d3.fpt"))));
    ASSERT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("d3.dbt")), m_dir.filePath(QStringLiteral("fp.dbt"))));
    // dBase IV by hand: version 0x8B, its .dbt's blocks of the size at byte 20, each block
    // FF FF 08 00 and its length (the 8 bytes included); a stale .fpt beside it.
    write(QStringLiteral("d4.dbf"), dbase3({{"NRO", 'N', 4, 0}, {"OBS", 'M', 10, 0}}, {QByteArray("    1         1")}, 0x8B));
    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbt[20] = 0x00;
    dbt[21] = 0x02; // 512
    const QByteArray texto4 = "memo do db4";
    QByteArray bloco("\xFF\xFF\x08\x00", 4);
    const quint32 tamanho = quint32(texto4.size() + 8);
    for (int i = 0; i < 4; ++i) bloco.append(char((tamanho >> (8 * i)) & 0xFF));
    bloco += texto4;
    bloco.resize(512, '\0');
    write(QStringLiteral("d4.dbt"), dbt + bloco);
    ASSERT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("fp.fpt")), m_dir.filePath(QStringLiteral("d4.fpt"))));

    const QString virgulas = QStringLiteral(", ").repeated(30) + QStringLiteral("fim");
    struct Caso {
        const char* tabela;
        QString memo;
    } casos[] = {
        {"d3.dbf", QStringLiteral("memo do db3") + virgulas},
        {"fp.dbf", QStringLiteral("memo do fp") + virgulas},
        {"d4.dbf", QStringLiteral("memo do db4")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        const vk::dbf::Table t = vk::dbf::Table::open(m_dir.filePath(QLatin1String(c.tabela)), {}, vk::dbf::Access::ReadOnly);
        EXPECT_EQ(t.read(0).text(QStringLiteral("Obs")), c.memo);
    }
    // The independent reader picks the same files.
    EXPECT_EQ(vk::test::pythonDebian(QStringLiteral("import sys, dbf\n"
                                                    "for nome in ('d3', 'fp'):\n"
                                                    "    t = dbf.Table(sys.argv[1] + '/' + nome)\n"
                                                    "    t.open()\n"
                                                    "    print(t[0].obs.strip())\n"
                                                    "    t.close()\n"),
                                     {pasta}),
              casos[0].memo + QLatin1Char('\n') + casos[1].memo);

    // Its own memo file missing: refused naming it, the other kind's file notwithstanding.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("d3.dbt"))));
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("fp.fpt"))));
    for (const auto& [tabela, arquivo] : {std::pair{"d3.dbf", "(d3.dbt)"}, std::pair{"fp.dbf", "(fp.fpt)"}}) {
        SCOPED_TRACE(tabela);
        try {
            vk::dbf::Table::open(m_dir.filePath(QLatin1String(tabela)), {}, vk::dbf::Access::ReadOnly);
            ADD_FAILURE() << "opened with the other kind's memo file";
        } catch (const vk::dbf::DbfError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(arquivo))) << e.what();
        }
    }
}

TEST_F(Dbf, RefusesValuesThatDoNotFit)
{
    const QString p = write(QStringLiteral("Vendas.dbf"), dbase3(kVendas, {}));
    vk::dbf::Table t = vk::dbf::Table::open(p);
    vk::dbf::Record r = t.blank();
    EXPECT_THROW(r.set(QStringLiteral("NRO_CAI"), 1000), vk::dbf::DbfError);
    EXPECT_THROW(r.set(QStringLiteral("SUB_TOT"), vk::Decimal::parse(QStringLiteral("12345678.00"))), vk::dbf::DbfError);
    EXPECT_THROW(r.set(QStringLiteral("OPERADOR"), QStringLiteral("emoji 😀")), vk::dbf::DbfError);
    EXPECT_THROW(r.set(QStringLiteral("SUB_TOT"), QStringLiteral("doze")), vk::dbf::DbfError);
    EXPECT_THROW(r.set(QStringLiteral("NAO_EXISTE"), 1), vk::dbf::DbfError);
    r.set(QStringLiteral("SUB_TOT"), vk::Decimal::parse(QStringLiteral("-999999.99")));
    EXPECT_EQ(r.decimal(QStringLiteral("SUB_TOT")).toString(), QStringLiteral("-999999.99"));
}

TEST_F(Dbf, ATableAnotherProgramHoldsIsReportedBusy)
{
    const QString p = write(QStringLiteral("Vendas.dbf"), dbase3(kVendas, {}));
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, fcntl, time\nf = open(sys.argv[1], 'r+b')\nfcntl.lockf(f, fcntl.LOCK_EX)\n"
                                 "print('held', flush=True)\ntime.sleep(30)\n"),
                  p});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    EXPECT_THROW(vk::dbf::Table::open(p), vk::dbf::DbfBusy);
    holder.kill();
    holder.waitForFinished();
    EXPECT_NO_THROW(vk::dbf::Table::open(p));
}

TEST_F(Dbf, FindsNamesWithoutRegardToCase)
{
    write(QStringLiteral("CONFIG2.DBF"), QByteArray("x"));
    QDir(m_dir.path()).mkdir(QStringLiteral("vendas.dbf"));
    EXPECT_EQ(vk::dbf::findNoCase(m_dir.path(), QStringLiteral("Config2.dbf")), m_dir.filePath(QStringLiteral("CONFIG2.DBF")));
    EXPECT_EQ(vk::dbf::findNoCase(m_dir.path(), QStringLiteral("Vendas.dbf")), QString());
}

} // namespace
