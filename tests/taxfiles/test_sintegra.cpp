// The Sintegra file checked against the layout of the Convênio ICMS 57/95 Manual de Orientação
// (the checker in tests/support/EstruturaSintegra.h, typed from the public manual's field
// tables, not from the writer). Then the cases of the notes, the reductions and the coupons, and a
// write that fails leaving the earlier file intact.
#include <tests/support/BusinessFixture.h>
#include <tests/support/EstruturaSintegra.h>

#include <taxfiles/sintegra/rules/ArquivoSintegra.h>

#include <QDir>
#include <platform/db/Query.h>
#include <data/dtmNFE.h>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace vk::test;
using vk::test::sintegra::confere;
using vk::test::sintegra::tipoDe;

namespace {

// Fills the shop's databases with notes, purchases, coupons and a reduction by SQL, has the
// Sintegra file built from them and reads its records back by position. The helpers write the
// documents, gera builds the lines from the request p, and doTipo picks out one record type. Most
// checks go first through confere, which tests the layout as a whole, and then cut fields with
// mid, whose offsets count from zero. SetUp leaves p at March and April 2026, and a test changes p
// before calling gera. The tests of the window use the same data but take the period and the
// company from the window and the database instead of p.
class Sintegra : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // The file is built from three databases: sales, receivables (the customers) and NF-e. The
        // last two are connected here, before any row is written to them.
        receber->dtmConectBanco(true);
        nfe->dtmConectBanco(true);
        for (int c : {1, 2, 3}) produto(c, 10);
        // Each product gets an NCM, because the window refuses to write a file with a product that
        // lacks one.
        sql("UPDATE MERCADORIAS SET NOM_MER = 'PRODUTO ' || COD_RED, UNI_MER = 'UN', COD_NCM = 84719012");
        // Coupon items carry a programmed code, not a percentage: code 1 stands for 17 % through
        // this row.
        sql("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES (1, 17)");
        // The three customers cover the identity cases: a person with CPF and no IE, an inactive
        // company in another state, and an active person with no document at all.
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, IE, ATIVO, UF) VALUES (5, 'Ana', 'F', '123.456.789-09', '', 'A', 'RS')");
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, UF) VALUES (6, 'Loja', 'J', '11.222.333/0001-81', '123.456', 'I', 'SC')");
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, ATIVO, UF) VALUES (7, 'Sem doc', 'F', 'A', 'RS')");
        ASSERT_TRUE(receber->dtmReceberCommit());
        p.inicio = QDate(2026, 3, 1);
        p.fim = QDate(2026, 4, 30);
        // The punctuation in these fields is deliberate: the file must hold the digits alone.
        p.cnpj = QStringLiteral("99.888.777/0001-00");
        p.ie = QStringLiteral("096/1234567");
        p.nome = QStringLiteral("Loja Modelo Ltda");
        p.cidade = QStringLiteral("Porto Alegre");
        p.uf = QStringLiteral("RS");
        p.bairro = QStringLiteral("Centro");
        p.cep = QStringLiteral("90000-000");
        p.logradouro = QStringLiteral("Rua das Flores");
        p.numero = QStringLiteral("120");
        p.fone = QStringLiteral("(51) 3333-4444");
    }
    // An authorised NF-e of the shop (its state 5 in the fiscal database); an item at 0 % is exempt (040).
    void nota(int venda, int numero, int cliente, const QString& data, const QList<std::tuple<int, const char*, const char*>>& itens,
              const QString& cfop = QStringLiteral("5.102"))
    {
        // The sale side of the note. Its number and series must match the NF-e row inserted next,
        // which holds the state of the note.
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, TIPO_NOTA, COD_CLI, TIPO_IMP_NOTA) "
                           "VALUES (%1, 1, %2, '1', '%3', 'S', %4, '1')")
                .arg(venda).arg(numero).arg(data).arg(cliente));
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, COD_FILIAL) VALUES (:n, '1', 55, 5, 0)"),
                        {{QStringLiteral("n"), numero}}, &nfe->ibtNFE);
        q.ExecSQL();
        // Commits the NF-e database only; the rows of the sales database are left to the test,
        // which commits them where it needs to.
        ASSERT_TRUE(nfe->dtmNFECommit());
        int n = 1;
        // arg fills the lowest numbered marker first, wherever it stands in the text, so the last
        // call supplies %8 (CFOP) and %9 (CST). An item {1, "17", "100.00"} gets base 100.00, ICMS
        // 17.00 and CST 000; {3, "0", "30.00"} gets base 0, ICMS 0 and CST 040. Items are numbered
        // from 1 in the order given.
        for (const auto& [mer, aliq, valor] : itens)
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, P_ICMS, CFOP_ITEM, SUB_TOT, QTD_TOTAL, "
                               "BASE_ICMS, VLR_ICMS, CST_ITEM) VALUES (%1, 1, %2, %3, %4, '%8', %5, 1, %6, %7, '%9')")
                    .arg(venda).arg(n++).arg(mer).arg(aliq).arg(valor).arg(QString(aliq) == "0" ? "0" : valor)
                    .arg(QString(aliq) == "0" ? QStringLiteral("0") : QString::number(QString(valor).toDouble() * QString(aliq).toDouble() / 100, 'f', 2))
                    .arg(cfop, QString(aliq) == "0" ? QStringLiteral("040") : QStringLiteral("000")));
    }
    // A purchase of one item of product 1: 5 x 10 = 50, at 12 % = 6 of ICMS. The supplier's code
    // is also used as INTEGRADOR, so two suppliers may have the same note number. The supplier's
    // own row is up to the test.
    void compra(int fornecedor, int numero)
    {
        // Issue and entry fall on different days, both inside the period.
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, DATA_EMI, DATA_ENT, SERIE, E_NFE, INTEGRADOR, ENTRADA_PEDIDO) "
                           "VALUES (%1, %2, '2026-03-05', '2026-03-06', '1', 'T', %2, 'F')").arg(numero).arg(fornecedor));
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, INTEGRADOR, NRO_ITEM, COD_MER, P_ICMS, CFOP_ITEM, SUB_TOT, QTD_TOTAL, "
                           "VLR_UNI, DESCONTO, BC_ICMS, VLR_ICMS, CST_ITEM) VALUES (%1, %2, %2, 1, 1, 12, '1102', 50, 5, 10, 0, 50, 6, '000')")
                .arg(numero).arg(fornecedor));
    }
    // A coupon of register 1 on the day of the reduction below. Odd items are product 1 with code
    // 1, even items product 2 with code 17; each is 1.5 x 2.34 = 3.51. The header's 10 is fixed
    // and isn't the sum of the items.
    void cupom(int numero, int itens)
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, SUB_TOT, MODELO_ECF) VALUES (%1, 1, '2026-03-10', 10, 'MFD')").arg(numero));
        for (int i = 1; i <= itens; ++i)
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                               "VALUES (%1, 1, '2026-03-10', %2, %3, 1.5, 2.34, 3.51, '%4')").arg(numero).arg(i).arg(i % 2 ? 1 : 2).arg(i % 2 ? "1" : "17"));
    }
    // The day's reduction for coupons 10 to 12. The gross 125 is made up of 100 at 17 %, 12.5
    // exempt and 12.5 cancelled; slot 3 has a rate (12 %) but no sales, to show that an empty slot
    // gives no record.
    void reducao()
    {
        sql("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_IN, NRO_COO_FIM, NRO_RDZ, CON_REIN, VLR_VEN_BRU, VLR_TOT_GER, "
            "ALI_T01, VLR_T01, ALI_T03, VLR_T03, VLR_ISENTA, VLR_CANCEL) "
            "VALUES ('BE0912SC567890', 1, '2026-03-10', '2D', 10, 12, 311, 2, 125, 150112.5, 17, 100, 12, 0, 12.5, 12.5)");
    }
    // Reads p at the moment of the call, so a test may change it and build again over the same
    // data.
    vk::sintegra::ArquivoGerado gera() { return vk::sintegra::montaSintegra(*aplicativo, *receber, *nfe, p); }
    // Keeps the order of the file, which several tests rely on when they index the result. The
    // type may have three characters, as 60A, 60I and 60R are told apart.
    static QStringList doTipo(const QStringList& l, const QString& t)
    {
        QStringList r;
        for (const QString& x : l)
            if (tipoDe(x) == t) r << x;
        return r;
    }
    vk::sintegra::PedidoSintegra p;
};

TEST_F(Sintegra, AnEmptyPeriodFollowsTheLayout)
{
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    // One record 10, one record 11 and one record 90, with nothing between them.
    ASSERT_EQ(a.linhas.size(), 3);
    EXPECT_EQ(a.linhas[0].mid(2, 14), QStringLiteral("99888777000100"));
    EXPECT_EQ(a.linhas[0].right(3), QStringLiteral("331"));
    // The ten digits of (51) 3333-4444, filled with zeros on the left up to twelve.
    EXPECT_EQ(a.linhas[1].mid(114, 12), QStringLiteral("005133334444"));
    // Record 90 lists only the types the file holds: none here but the total.
    EXPECT_EQ(a.linhas[2].mid(30, 95).trimmed().toStdString(), "9900000003");
    EXPECT_EQ(a.linhas[1].mid(36, 5), QStringLiteral("00120"));
}

TEST_F(Sintegra, Record11KeepsTheWholeStreetNumber)
{
    // number as typed -> the number field (5 digits) and the complement (22 characters)
    const struct {
        // The first two are typed into the request; the last two are what the file must show for
        // them.
        const char *numero, *complemento, *campo, *comp;
    } casos[] = {{"120", "SALA 2", "00120", "SALA 2"},
                 {"99999", "", "99999", ""},
                 {"123456", "SALA 2", "00000", "N 123456 SALA 2"},
                 {"1.234.567", "FUNDOS", "00000", "N 1234567 FUNDOS"},
                 {"S/N", "", "00000", ""}};
    // Up to five digits fit the number field. A longer number leaves zeros there and moves,
    // without its dots, to the front of the complement after an "N"; "S/N" has no digits to move,
    // so the complement stays empty. Both request fields are set on each pass, so no case inherits
    // from the one before.
    for (const auto& c : casos) {
        p.numero = QLatin1String(c.numero);
        p.complemento = QLatin1String(c.complemento);
        const auto a = gera();
        EXPECT_EQ(confere(a.linhas), QStringList{}) << c.numero;
        EXPECT_EQ(a.linhas[1].mid(36, 5), QLatin1String(c.campo)) << c.numero;
        // The complement is filled with blanks up to 22, hence trimmed before comparing.
        EXPECT_EQ(a.linhas[1].mid(41, 22).trimmed(), QLatin1String(c.comp)) << c.numero;
    }
}

TEST_F(Sintegra, NotesReductionsAndCouponsFollowTheLayoutAndKeepTheirIdentity)
{
    nota(1, 123, 5, QStringLiteral("2026-03-10"), {{1, "17", "100.00"}, {2, "17", "50.00"}, {3, "0", "30.00"}});
    // SetUp creates no customer 99, so this note points to nobody.
    nota(2, 124, 99, QStringLiteral("2026-03-11"), {{1, "17", "10.00"}});  // customer gone
    nota(3, 125, 6, QStringLiteral("2026-03-12"), {{1, "17", "10.00"}}, QStringLiteral("6.102")); // customer (in SC) inactive since
    nota(4, 126, 7, QStringLiteral("2026-03-13"), {{1, "0", "10.00"}});    // no document
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE) VALUES (7, 'A', 'J', '11.222.333/0001-81', '', 'SP')");
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE) VALUES (8, 'B', 'J', '44.555.666/0001-81', '12', 'PR')");
    // Both purchases bear number 123, like the first sale, so that records joined by number alone
    // would show up.
    compra(7, 123);
    compra(8, 123);
    reducao();
    // The three coupons have 2, 1 and 4 items, seven in all.
    cupom(10, 2);
    cupom(11, 1);
    cupom(12, 4);
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    // Only the note whose customer is missing is reported; note 126, whose customer exists but has
    // no document, is not.
    EXPECT_EQ(a.semCliente, QStringList{"Nota 124"});
    const QStringList r50 = doTipo(a.linhas, "50"), r54 = doTipo(a.linhas, "54");
    // Note 123: two records 50 (17 % and 0 %, the latter in "isenta"), three 54 numbered 1 to 3.
    ASSERT_GE(r50.size(), 2);
    // An 11-digit CPF in a 14-digit field, with zeros on the left.
    EXPECT_EQ(r50[0].mid(2, 14), QStringLiteral("00012345678909"));
    // A customer without IE is written as ISENTO, filled with blanks up to 14.
    EXPECT_EQ(r50[0].mid(16, 14), QStringLiteral("ISENTO        "));
    EXPECT_EQ(r50[0].mid(45, 6), QStringLiteral("000123"));
    // The two items at 17 % are summed in one record: 100.00 + 50.00 = 150.00, in cents. The item
    // at 0 % is left for the next record.
    EXPECT_EQ(r50[0].mid(56, 13), QStringLiteral("0000000015000"));
    EXPECT_EQ(r50[0].mid(121, 4), QStringLiteral("1700"));
    EXPECT_EQ(r50[1].mid(95, 13), QStringLiteral("0000000003000"));
    EXPECT_EQ(r50[1].mid(121, 4), QStringLiteral("0000"));
    // The first three records 54 belong to note 123, as it comes first in the file.
    EXPECT_EQ(r54[0].mid(34, 3) + r54[1].mid(34, 3) + r54[2].mid(34, 3), QStringLiteral("001002003"));
    // The inactive customer's note is in; the one without a document has 14 zeros.
    int notas125 = 0, zeros = 0, compras123 = 0;
    // Each comparison adds 1 when true. T at offset 55 tells a supplier's note from the shop's
    // own, so sale 123 isn't counted among the purchases.
    for (const QString& l : r50) {
        notas125 += l.mid(45, 6) == QLatin1String("000125");
        zeros += l.mid(2, 14) == QLatin1String("00000000000000");
        compras123 += l.mid(45, 6) == QLatin1String("000123") && l.mid(55, 1) == QLatin1String("T");
    }
    EXPECT_EQ(notas125, 1);
    // One record only: note 124, whose customer is gone, adds no second record with zeros in place
    // of the document.
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(compras123, 2); // two suppliers' purchase 123 stay apart from each other and from sale 123
    // Reductions: no 60A for slot 3, "CANC" 12.50.
    const QStringList r60a = doTipo(a.linhas, "60A");
    // One for 17 %, one for the exempt sales and one for the cancellations.
    EXPECT_EQ(r60a.size(), 3);
    bool canc = false;
    for (const QString& l : r60a) {
        // 1200 would be slot 3's 12 %, which had no sales.
        EXPECT_NE(l.mid(31, 4), QStringLiteral("1200"));
        canc = canc || (l.mid(31, 4) == QLatin1String("CANC") && l.mid(35, 12) == QLatin1String("000000001250"));
    }
    EXPECT_TRUE(canc);
    QStringList itens;
    // The last digit of the item number is enough below ten items. Joined, coupon 10 gives 12,
    // coupon 11 gives 1 and coupon 12 gives 1234, which shows that the numbering restarts with
    // each coupon.
    for (const QString& l : doTipo(a.linhas, "60I")) itens << l.mid(39, 3).right(1);
    EXPECT_EQ(itens.join(QString()), QStringLiteral("1211234"));
    const QString i1 = doTipo(a.linhas, "60I").first();
    // Quantity and unit price both have three decimals: 1.5 becomes 1500 and 2.34 becomes 2340.
    EXPECT_EQ(i1.mid(56, 13), QStringLiteral("0000000001500"));
    EXPECT_EQ(i1.mid(69, 13), QStringLiteral("0000000002340"));
    EXPECT_EQ(i1.mid(94, 4), QStringLiteral("1700"));
    // The second item's code 17 isn't read as a percentage: it comes out as I, while code 1 above
    // gave 1700.
    EXPECT_EQ(doTipo(a.linhas, "60I")[1].mid(94, 4), QStringLiteral("I   "));
}

// A note the shop issued for an entry (a customer's return) is its own issue: "P", as its sales.
TEST_F(Sintegra, AnOwnEntryNoteIsMarkedAsTheShopsOwnIssue)
{
    nota(1, 123, 5, QStringLiteral("2026-03-10"), {{1, "17", "100.00"}});
    nota(2, 124, 6, QStringLiteral("2026-03-11"), {{1, "17", "30.00"}}, QStringLiteral("2.202")); // a return from SC
    // The helper writes an outgoing note (S); this turns the second one into an entry.
    sql("UPDATE NOTA_FISCAL SET TIPO_NOTA = 'E' WHERE NRO_VEN = 2");
    const vk::sintegra::ArquivoGerado a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    QStringList emitentes;
    // Number, CFOP and issuer side by side: 000124, 2202 (without its dot) and P.
    for (const QString& l : doTipo(a.linhas, QStringLiteral("50"))) emitentes << l.mid(45, 6) + l.mid(51, 4) + l.mid(55, 1);
    EXPECT_EQ(emitentes, (QStringList{"0001235102P", "0001242202P"}));
}

TEST_F(Sintegra, RegistroRSummarisesTheCouponsByProductWithTheStartMonth)
{
    reducao();
    cupom(10, 2);
    cupom(11, 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Asks for the summary by product, records 60R, in place of the item records 60I.
    p.registroR = true;
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    EXPECT_TRUE(doTipo(a.linhas, "60I").isEmpty());
    const QStringList r = doTipo(a.linhas, "60R");
    // The coupons hold products 1 and 2 only, so there are two summaries.
    ASSERT_EQ(r.size(), 2);
    // The month where the period starts, though it runs on into April.
    EXPECT_EQ(r[0].mid(3, 6), QStringLiteral("032026"));
    EXPECT_EQ(r[0].mid(9, 14).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(r[0].mid(23, 13), QStringLiteral("0000000003000")); // 1.5 + 1.5
    // Product 1 was sold once in each coupon: 2 x 3.51 = 7.02, in cents.
    EXPECT_EQ(r[0].mid(36, 16), QStringLiteral("0000000000000702"));
}

TEST_F(Sintegra, AFailedWriteLeavesTheEarlierFileIntact)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(vk::sintegra::nomeArquivoSintegra(p.inicio, p.fim));
    // The name carries both dates of the period as day, month and year.
    EXPECT_TRUE(caminho.endsWith(QStringLiteral("Sintegra_VKQ_01032026_a_30042026.TXT")));
    ASSERT_TRUE(vk::sintegra::gravaArquivoSintegra(caminho, gera().linhas));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    EXPECT_TRUE(antes.endsWith("1\r\n"));
    // One line end for each of the three records of an empty period, the last one included.
    EXPECT_EQ(antes.count("\r\n"), 3);
    // The folder turns read-only: the new file cannot be written and the earlier one stays.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A line unlike anything in the first file, so that even a partial overwrite would show in the
    // comparison.
    const vk::Gravacao g = vk::sintegra::gravaArquivoSintegra(caminho, {QString(126, QLatin1Char('9'))});
    // Write permission comes back before any check, so the temporary folder can be removed even
    // when one fails.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root isn't held back by the folder's permissions and the write may succeed, so the refusal
    // is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(g);
        // Either message will do: the failure may come while creating the new file or while
        // putting it in place of the old one.
        EXPECT_TRUE(g.motivo().contains(QStringLiteral("arquivo anterior foi mantido")) || g.motivo().contains(QStringLiteral("Não foi possível criar")));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    if (!g.gravou()) EXPECT_EQ(f.readAll(), antes);
}

} // namespace

#include <core/ger_uteis.h>
#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/ConfigGeral.h>
#include <taxfiles/sintegra/frmSintegraGerador.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QDateEdit>

namespace {

// The window on a new installation: its defaults, the three settings stored, the folder
// "Sintegra" made when missing and the file written there with the success message.
TEST_F(Sintegra, TheWindowWritesTheFileInTheProgramsSintegraFolder)
{
    ScriptedDialogs dialogs;
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    Contexto c = contexto();
    // The window's messages go through this object, where the scripted dialogs answer them.
    c.dialogos = &uteis;
    // The folder is removed so that the window has to create it, and so that no file of an earlier
    // run can be taken for this one's.
    QDir(QDir(PastaDoPrograma()).filePath(QStringLiteral("Sintegra"))).removeRecursively();
    // The company's CNPJ with its check digits, as the register's check leaves it.
    vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET CNPJ = '12.345.678/0001-95'"));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    // The company is loaded again after the change and before the window is built.
    gerencia->CarregaEmpresas(gerencia->CodigoEmpresa());
    TfrmSintegraGerador j(c);
    // The previous calendar month, whole.
    const QDate mes = QDate::currentDate().addMonths(-1);
    // Only month and year are taken from the shifted date, because addMonths shortens the day
    // where it must: from 31 March it gives 28 or 29 February.
    EXPECT_EQ(j.edtDataIn->date(), QDate(mes.year(), mes.month(), 1));
    EXPECT_EQ(j.edtDataFim->date(), QDate(mes.year(), mes.month(), mes.daysInMonth()));
    j.edtNro->setText(QStringLiteral("120"));
    j.edtcontato->setText(QStringLiteral("Maria"));
    j.resize(1366 / 2, 600);
    j.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(j.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/TfrmSintegraGerador.png")));
    dialogs.expect(QStringLiteral("Arquivo gerado com sucesso")).accept();
    ASSERT_TRUE(j.SpeedButton1Click());
    // The message says where the file is.
    EXPECT_TRUE(dialogs.shown().last().contains(QStringLiteral("salvo em")) &&
                dialogs.shown().last().contains(QDir::toNativeSeparators(j.ultimoArquivo())))
        << dialogs.shown().last().toStdString();
    EXPECT_TRUE(QFile::exists(j.ultimoArquivo()));
    EXPECT_TRUE(j.ultimoArquivo().contains(QStringLiteral("/Sintegra/Sintegra_VKQ_")));
    // The settings are read back from the store, not from the window, to show that generating the
    // file saved them.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Sintegra_edtNro")), QStringLiteral("120"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Sintegra_edtContato")), QStringLiteral("Maria"));
    QFile f(j.ultimoArquivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file has one byte per character. Splitting at the line ends leaves an empty piece after
    // the last one, which is skipped so that confere sees records only.
    EXPECT_EQ(confere(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)), QStringList{});
    // A start after the end is refused and nothing is written.
    j.edtDataIn->setDate(QDate(2026, 5, 1));
    j.edtDataFim->setDate(QDate(2026, 4, 1));
    dialogs.expect(QStringLiteral("data inicial")).accept();
    EXPECT_FALSE(j.SpeedButton1Click());
    // A product without its NCM: the file is not written and the message names the product.
    sql("UPDATE MERCADORIAS SET COD_NCM = NULL WHERE COD_RED = 2");
    // The product without NCM must be on a note inside the period chosen below.
    nota(1, 123, 5, QStringLiteral("2026-03-10"), {{2, "17", "10.00"}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    j.edtDataIn->setDate(QDate(2026, 3, 1));
    j.edtDataFim->setDate(QDate(2026, 3, 31));
    // The message must give the reason and also the product's code and name, so that the user can
    // find it.
    dialogs.expect(QStringLiteral("produtos sem NCM")).expect(QStringLiteral("2 - PRODUTO 2")).accept();
    EXPECT_FALSE(j.SpeedButton1Click());
    EXPECT_FALSE(QFile::exists(QDir(QDir(PastaDoPrograma()).filePath(QStringLiteral("Sintegra")))
                                   .filePath(vk::sintegra::nomeArquivoSintegra(QDate(2026, 3, 1), QDate(2026, 3, 31)))));
}

// The window takes the IPI taxpayer from the SPED settings' activity: a supplier's IPI in record 51.
TEST_F(Sintegra, TheWindowDeclaresAnIpiTaxpayersPurchaseIpi)
{
    ScriptedDialogs dialogs;
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    Contexto c = contexto();
    c.dialogos = &uteis;
    vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET CNPJ = '12.345.678/0001-95'"));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    gerencia->CarregaEmpresas(gerencia->CodigoEmpresa());
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE) VALUES (7, 'A', 'J', '11.222.333/0001-81', '', 'SP')");
    // The helper's purchase has no IPI; the update below adds 2.50 to its item.
    compra(7, 600);
    sql("UPDATE ITENSCOMPRA SET VLR_IPI = 2.50, P_IPI = 5 WHERE NRO_NOT = 600");
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmSintegraGerador j(c);
    j.edtDataIn->setDate(QDate(2026, 3, 1));
    j.edtDataFim->setDate(QDate(2026, 3, 31));
    // Generates the file again on each call and returns its records 51. The success message has to
    // be queued each time. The checks inside are EXPECT because a failed ASSERT returns no value,
    // which a lambda with a result doesn't allow.
    const auto registros51 = [&] {
        dialogs.expect(QStringLiteral("Arquivo gerado com sucesso")).accept();
        EXPECT_TRUE(j.SpeedButton1Click());
        QFile f(j.ultimoArquivo());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(confere(linhas), QStringList{});
        return doTipo(linhas, "51");
    };
    EXPECT_TRUE(registros51().isEmpty()); // a new installation: no activity, no IPI taxpayer
    // The setting changes while the window is open, so the second file shows that it is read when
    // generating and not only when the window is created.
    ajuste(QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("0 - Industrial ou equiparado a industrial"));
    const QStringList r51 = registros51();
    ASSERT_EQ(r51.size(), 1);
    // The purchase's IPI of 2.50, in cents.
    EXPECT_EQ(r51[0].mid(66, 13), QStringLiteral("0000000000250"));
}

} // namespace

namespace {

// Record 54 tells each item's own ICMS situation (as the note carried it), never the one the
// product's rule holds today.
TEST_F(Sintegra, Record54CarriesTheItemsOwnSituation)
{
    // Today's rule for the products says 0000, unlike either situation given to the items below,
    // so a value taken from the rule would be noticed.
    sql("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V) VALUES (9, '0000', 17)");
    sql("UPDATE MERCADORIAS SET COD_TRI_ICM = 9");
    nota(1, 300, 5, QStringLiteral("2026-03-10"), {{1, "17", "100.00"}});
    // Replaces the 000 that the helper wrote; the purchase gets 060 in the same way.
    sql("UPDATE ITENS_NOTA SET CST_ITEM = '020' WHERE NRO_VEN = 1");
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE) VALUES (7, 'A', 'J', '11.222.333/0001-81', '', 'SP')");
    compra(7, 400);
    sql("UPDATE ITENSCOMPRA SET CST_ITEM = '060' WHERE NRO_NOT = 400");
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    QStringList situacoes;
    for (const QString& l : doTipo(a.linhas, "54")) situacoes << l.mid(21, 6) + QLatin1Char(':') + l.mid(31, 3);
    // Sorted because the order of sales and purchases isn't what is tested here.
    situacoes.sort();
    EXPECT_EQ(situacoes, (QStringList{"000300:020", "000400:060"}));
}

} // namespace

namespace {

// An IPI taxpayer's notes with IPI have their records 51, a note charging ICMS-ST its record 53,
// and the freights taken (typed for the EFD) their records 70; each value is the documents' own,
// read back by the test's SQL.
TEST_F(Sintegra, IpiStAndTransportDocumentsHaveTheirRecords)
{
    nota(1, 500, 6, QStringLiteral("2026-03-10"), {{1, "17", "100.00"}, {2, "17", "50.00"}}, QStringLiteral("6.102"));
    // IPI on the first item only, so the record must tell taxed from exempt: total 100 + 50 + 10 =
    // 160, IPI 10, exempt 50.
    sql("UPDATE ITENS_NOTA SET VLR_IPI = 10, P_IPI = 10 WHERE NRO_VEN = 1 AND NRO_ITEM = 1");
    nota(2, 501, 5, QStringLiteral("2026-03-11"), {{1, "17", "200.00"}}, QStringLiteral("5.403"));
    // The ST amount follows from its base: 17 % of 280 is 47.60, less the note's own 34.00 (17 %
    // of 200), leaves 13.60.
    sql("UPDATE ITENS_NOTA SET CST_ITEM = '010', BASE_ICMS_ST = 280, VLR_ICMS_ST = 13.60 WHERE NRO_VEN = 2");
    sql("UPDATE NOTA_FISCAL SET VLR_FRE = 5 WHERE NRO_VEN = 2");
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE) VALUES (7, 'A', 'J', '11.222.333/0001-81', '1234', 'SP')");
    compra(7, 600);
    sql("UPDATE ITENSCOMPRA SET VLR_IPI = 2.50, P_IPI = 5 WHERE NRO_NOT = 600");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Two freight documents: one in force, with a number longer than the six digits of the field,
    // and a cancelled one.
    for (const auto& [doc, sit, valor] : {std::tuple{1234567, "00", "80"}, std::tuple{88, "02", "40"}}) {
        // The same names are bound in several places: the number is also COD_DOC, and the value is
        // also the ICMS base. The ICMS is worked out by the database at 12 %, so 80 gives 9.60.
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO EFDPC_D100 (COD_DOC, COD_PART, NRO_DOC, TIPO_DOC, IND_EMIT, COD_MOD, COD_SIT, IND_FRT, "
                                       "CST_ICMS, CNPJ_PART, SERIE, CFOP, DT_DOC, DT_A_P, VL_DOC, VL_BC_ICMS, VL_ICMS, VL_NT_ICMS) "
                                       "VALUES (:d, 7, :d, 'FRETE', '1', '57', :s, '1', '000', '11222333000181', '1', '2353', "
                                       "'2026-03-04', '2026-03-05', :v, :v, :v * 0.12, 0)"),
                        {{QStringLiteral("d"), doc}, {QStringLiteral("s"), QString::fromLatin1(sit)}, {QStringLiteral("v"), QString::fromLatin1(valor)}},
                        &nfe->ibtNFE);
        q.ExecSQL();
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // Writes an amount as the file does, 13 digits in cents: 13.60 becomes 0000000001360. It
    // rounds instead of cutting, as a double times 100 may fall just short of the whole number.
    const auto centavos = [](const QVariant& v) { return QStringLiteral("%1").arg(qRound64(v.toDouble() * 100), 13, 10, QLatin1Char('0')); };

    p.contribuinteIpi = true;
    auto a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    QStringList r51 = doTipo(a.linhas, "51");
    ASSERT_EQ(r51.size(), 2); // the sale 500 and the purchase 600
    // The sale is found by its number, as either record may come first.
    const QString s500 = r51[0].mid(43, 6) == QLatin1String("000500") ? r51[0] : r51[1];
    EXPECT_EQ(s500.mid(66, 13), centavos(valor("SELECT SUM(VLR_IPI) FROM ITENS_NOTA WHERE NRO_VEN = 1")));
    // The total with its IPI; the item without IPI is exempt of it.
    EXPECT_EQ(s500.mid(53, 13), centavos(valor("SELECT SUM(SUB_TOT + COALESCE(VLR_IPI, 0)) FROM ITENS_NOTA WHERE NRO_VEN = 1")));
    EXPECT_EQ(s500.mid(79, 13), centavos(valor("SELECT SUM(SUB_TOT) FROM ITENS_NOTA WHERE NRO_VEN = 1 AND COALESCE(VLR_IPI, 0) = 0")));
    EXPECT_EQ(s500.mid(49, 4), QStringLiteral("6102"));
    const QStringList r53 = doTipo(a.linhas, "53");
    ASSERT_EQ(r53.size(), 1);
    EXPECT_EQ(r53[0].mid(45, 6), QStringLiteral("000501"));
    EXPECT_EQ(r53[0].mid(56, 13), centavos(valor("SELECT SUM(BASE_ICMS_ST) FROM ITENS_NOTA WHERE NRO_VEN = 2")));
    EXPECT_EQ(r53[0].mid(69, 13), centavos(valor("SELECT SUM(VLR_ICMS_ST) FROM ITENS_NOTA WHERE NRO_VEN = 2")));
    EXPECT_EQ(r53[0].mid(82, 13), centavos(valor("SELECT VLR_FRE FROM NOTA_FISCAL WHERE NRO_VEN = 2")));
    // P marks the shop's own issue, as in record 50.
    EXPECT_EQ(r53[0].mid(55, 1) + r53[0].mid(95, 2), QStringLiteral("PN "));
    QStringList r70 = doTipo(a.linhas, "70");
    ASSERT_EQ(r70.size(), 2);
    // From here on the valid document is at 0 and the cancelled one at 1, whatever their order in
    // the file.
    if (r70[0].mid(45, 6) == QLatin1String("000088")) r70.swapItemsAt(0, 1);
    // The CT-e: the carrier's CNPJ, IE and state, model 57, its last six digits, FOB, its values.
    EXPECT_EQ(r70[0].mid(2, 28), QStringLiteral("112223330001811234          "));
    // The date is the entry's, 5 March, not the issue's, 4 March. Number 1234567 loses its first
    // digit to fit six.
    EXPECT_EQ(r70[0].mid(30, 10) + r70[0].mid(40, 2) + r70[0].mid(45, 6), QStringLiteral("20260305SP57234567"));
    EXPECT_EQ(r70[0].mid(55, 13), centavos(linhasEm(*nfe, "SELECT VL_DOC FROM EFDPC_D100 WHERE COD_SIT = '00'").value(0)));
    // This field has 14 digits, one more than centavos gives, hence the extra zero in front.
    EXPECT_EQ(r70[0].mid(82, 14), QLatin1Char('0') + centavos(linhasEm(*nfe, "SELECT VL_ICMS FROM EFDPC_D100 WHERE COD_SIT = '00'").value(0)));
    EXPECT_EQ(r70[0].right(2), QStringLiteral("2N"));
    // The cancelled one: no value, situation S.
    EXPECT_EQ(r70[1].mid(45, 6) + r70[1].mid(55, 13) + r70[1].right(1), QStringLiteral("0000880000000000000S"));

    // A shop that is no IPI taxpayer declares the IPI of its own notes only.
    p.contribuinteIpi = false;
    // Same data, built again with only the taxpayer flag changed: the purchase 600 drops out and
    // the sale 500 remains.
    a = gera();
    EXPECT_EQ(confere(a.linhas), QStringList{});
    r51 = doTipo(a.linhas, "51");
    ASSERT_EQ(r51.size(), 1);
    EXPECT_EQ(r51[0].mid(43, 6), QStringLiteral("000500"));
}

} // namespace
