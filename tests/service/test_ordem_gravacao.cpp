// The service order's save on real databases: stock moved once by status and the stock marker,
// with its log; the header, lines and totals as stored; the vehicle registered; the photo; the
// lock dropped; a failed save leaving nothing.
#include "OrdemFixture.h"

#include <data/Operacao.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QFile>
#include <functional>

namespace {

using namespace vk::os;
using vk::Decimal;
using namespace vk::literals;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class OrdemGravacao : public vk::test::OrdemFixture {};

// The steps form one story on the same two orders: stock and log carry over from one to the next,
// so they cannot be reordered or run alone.
TEST_F(OrdemGravacao, StockLeavesOnceByStatusAndMarker)
{
    Ordem a = novaOrdem(1, Orcamento, {{1, "3", "10.00"}});
    Ordem b = novaOrdem(2, Pronta, {{1, "2", "10.00"}, {2, "4", "5.00"}, {1, "1", "10.00"}});
    struct Passo {
        const char* caso;
        std::function<void()> faz;
        const char* estoque1;
        const char* estoque2;
        QStringList log1;
        QStringList log2;
    };
    const QString sai = QStringLiteral("|OS.Inclui.Item JOAO DA SILVA");
    const QString volta = QStringLiteral("|OS.Devolve.Item JOAO DA SILVA");
    // Only the difference moves. Order 1 goes from 3 to 5 and takes 2 more; back as a quotation,
    // it returns 5 in a single log entry, not 3 and 2. Order 2 has product 1 on two lines, 2 and
    // 1, logged once as 3. Removing its middle line, product 2, brings all 4 back.
    const Passo passos[] = {
        {"a quotation saved three times moves nothing", [&] { for (int i = 0; i < 3; ++i) ASSERT_TRUE(grava(a)); }, "100.000", "100.000", {}, {}},
        {"status 2: all out", [&] { a.statusGravar = EmServico; ASSERT_TRUE(grava(a)); }, "97.000", "100.000", {"-|3.000" + sai}, {}},
        {"3 saved as 5 in status 2: 2 more out", [&] { a.produtos[0].quantidade = 5; ASSERT_TRUE(grava(a)); }, "95.000", "100.000",
         {"-|3.000" + sai, "-|2.000" + sai}, {}},
        {"back to quotation: 5 back", [&] { a.statusGravar = Orcamento; ASSERT_TRUE(grava(a)); }, "100.000", "100.000",
         {"-|3.000" + sai, "-|2.000" + sai, "+|5.000" + volta}, {}},
        {"two lines of one product count as one", [&] { ASSERT_TRUE(grava(b)); }, "97.000", "96.000",
         {"-|3.000" + sai, "-|2.000" + sai, "+|5.000" + volta, "-|3.000" + sai}, {"-|4.000" + sai}},
        {"a line removed in status 3 comes back", [&] { b.produtos.removeAt(1); ASSERT_TRUE(grava(b)); }, "97.000", "100.000",
         {"-|3.000" + sai, "-|2.000" + sai, "+|5.000" + volta, "-|3.000" + sai}, {"-|4.000" + sai, "+|4.000" + volta}},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.caso);
        // The steps change the orders by reference, so an edit stays for the next one. An ASSERT
        // inside a step leaves only that step, and the checks below still run.
        p.faz();
        EXPECT_EQ(estoque(1), QLatin1String(p.estoque1));
        EXPECT_EQ(estoque(2), QLatin1String(p.estoque2));
        EXPECT_EQ(logEstoque(1), p.log1);
        EXPECT_EQ(logEstoque(2), p.log2);
        // The stock column and the movements in the log must agree after each step, so a movement
        // without its log entry, or the reverse, is caught.
        EXPECT_EQ(estoque(1), estoquePeloLog(1));
        EXPECT_EQ(estoque(2), estoquePeloLog(2));
    }
}

TEST_F(OrdemGravacao, ARowWithoutTheMarkerSavedUnchangedGoesOutAgainInFull)
{
    // Written by other means: status 2, its product already counted out, no marker.
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DATA_ORD, STATUS_ORD) VALUES (9, 7, 'JOAO DA SILVA', '2026-12-01', 2)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL) VALUES (9, 1, 2, 10, 20)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Ordem o;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 9, o));
    o.pastaPrograma = folder();
    // With no marker on the row, the save cannot know the goods have left, so it takes the full 2
    // again: 100 becomes 98.
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(estoque(1), QStringLiteral("98.000"));
    EXPECT_EQ(logEstoque(1), QStringList{"-|2.000|OS.Inclui.Item JOAO DA SILVA"});
    // These two values, -1 and -2, are the marker: they tell later saves that this order's stock
    // is already out. Anything else that writes these columns would break that count.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MEC3, VLR_MEC3 FROM ORDEM_SERVICO WHERE COD_ORD = 9")), QStringList{"-1|-2"});
    // Saved again: it carries the marker now, nothing more moves.
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 9, o));
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(estoque(1), QStringLiteral("98.000"));
}

TEST_F(OrdemGravacao, TheHeaderLinesAndTotalsAsStored)
{
    // The third line has no product, so its 99.00 must appear neither in the stored lines nor in
    // the total.
    Ordem o = novaOrdem(4, EmServico, {{1, "1.5", "3.33"}, {2, "2", "10.00"}, {0, "1", "99.00"}});
    o.servicos << LinhaServico{QStringLiteral("MAO DE OBRA"), 50, QDate(2026, 12, 1), 3, 10, 0}
               << LinhaServico{QStringLiteral("SEM VALOR"), 0, QDate(2026, 12, 1), 0, 0, 0};
    o.diversos << LinhaDiversos{QStringLiteral("ESTOPA"), QStringLiteral("UN"), 2, 1.25_dec, 2.50_dec, QDate(2026, 12, 1)}
               << LinhaDiversos{QStringLiteral("BRINDE"), QStringLiteral("UN"), 1, 0, 0, QDate(2026, 12, 1)};
    o.cab.descAcre = -5.00_dec;
    o.cab.chassi = QStringLiteral("9BW");
    o.cab.condPagto = QStringLiteral("30 DIAS");
    o.cab.garantia = QStringLiteral("90 DIAS");
    o.cab.ano = QStringLiteral("2019/2020");
    // Differs from the registered name on purpose: the header below stores the customer's
    // registered name, while the stock log keeps this one.
    o.cab.nomeCliente = QStringLiteral("apelido na tela");
    ASSERT_TRUE(grava(o));
    // 1.5 x 3.33 = 4.995 -> 5.00; the line without a product is neither stored nor summed.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QTD_ORD, SUB_TOTAL, GRAVOU FROM ITENS_ORDEM WHERE COD_ORD = 4 ORDER BY COD_MER")),
              (QStringList{"1|1.5|5|T", "2|2|20|T"}));
    // Services and sundries share one table and are told apart by TIP_SER, 1 and 2. A service has
    // its value in SUB_TOT with quantity and unit price at zero. The rows without a value, SEM
    // VALOR and BRINDE, are left out.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_SER, DES_SER, QTD_SER, VLR_UNI, SUB_TOT, COD_MEC FROM SERVICO_ORDEM WHERE COD_ORD = 4 ORDER BY TIP_SER")),
              (QStringList{"1|MAO DE OBRA|0|0|50|3", "2|ESTOPA|2|1.25|2.5|"}));
    // Goods 25, services 50 and sundries 2.50, less 5, give 72.50. With no picture chosen, FOTO
    // holds the word NAO rather than null.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TOT_MER, TOT_SER, TOT_DIV, DESC_ACRE, TOT_ORD, NOM_CLI, STATUS_ORD, FOTO, COD_MEC3, VLR_MEC3, CONTROLE "
                                    "FROM ORDEM_SERVICO WHERE COD_ORD = 4")),
              QStringList{"25|50|2.5|-5|72.5|JOAO DA SILVA|2|NAO|-1|-2|0"});
    // Four fields share this one column, a line each in fixed order: chassis, payment terms,
    // warranty, year. The load splits them by position, so a line must not be dropped or moved.
    EXPECT_EQ(valor(QStringLiteral("SELECT ACESS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 4")).toString(),
              QStringLiteral("9BW\r\n30 DIAS\r\n90 DIAS\r\n2019/2020"));
    // Stock logged with the name as shown.
    EXPECT_EQ(logEstoque(1), QStringList{"-|1.500|OS.Inclui.Item apelido na tela"});
    // With chkVlrUnit_0_OS the lines without a value are kept too.
    ajuste(QStringLiteral("chkVlrUnit_0_OS"), QStringLiteral("SIM"));
    ASSERT_TRUE(grava(o));
    // Four rows and not six: saving again replaces the rows already there instead of adding to
    // them.
    EXPECT_EQ(conta(QStringLiteral("SERVICO_ORDEM"), QStringLiteral("COD_ORD = 4")), 4);
    // Loaded back, the same order.
    Ordem l;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 4, l));
    EXPECT_EQ(l.cab.garantia, QStringLiteral("90 DIAS"));
    EXPECT_EQ(somaOrdem(l).ordem, 72.50_dec);
}

TEST_F(OrdemGravacao, ClosingDateWhenItFirstBecomesReady)
{
    Ordem o = novaOrdem(5, EmServico, {});
    ASSERT_TRUE(grava(o));
    EXPECT_TRUE(valor(QStringLiteral("SELECT DATA_FEC FROM ORDEM_SERVICO WHERE COD_ORD = 5")).isNull());
    // The closing date is set by the move to ready and takes the day of the save; while the order
    // is in service it stays null.
    o.statusGravar = Pronta;
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_FEC FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toDate(), QDate::currentDate());
}

TEST_F(OrdemGravacao, RequiredFieldsRefuseAndWriteNothing)
{
    struct Caso {
        const char* caso;
        int cliente;
        QDate data;
        QString motivo;
    };
    const Caso casos[] = {
        {"no customer", 0, QDate(2026, 12, 1), kClienteNaoInformado},
        {"no date", 7, QDate(), kDataNaoInformada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The order is otherwise complete and in a status that moves stock, so a save that wrote
        // before checking would leave a row or take one unit from the 100.
        Ordem o = novaOrdem(6, EmServico, {{1, "1", "1.00"}});
        o.cab.codCli = c.cliente;
        o.cab.dataEntrada = c.data;
        const OrdemGravada g = grava(o);
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), c.motivo);
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    }
}

TEST_F(OrdemGravacao, APlateNoVehicleHasRegistersOne)
{
    sql(QStringLiteral("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, PLACA_VEI, DESC_VEI) VALUES (41, 3, 'ABC1234', 'GOL')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Ordem o = novaOrdem(10, Orcamento, {});
    o.cab.placa = QStringLiteral("XYZ9876");
    o.cab.nomVei = QStringLiteral("UNO");
    o.cab.nroSerie = QStringLiteral("PRATA");
    o.cab.marca = QStringLiteral("FLEX");
    o.cab.ano = QStringLiteral("2019/2020");
    const OrdemGravada g = grava(o);
    ASSERT_TRUE(g);
    // The new vehicle takes the next number after the highest on file, 41.
    EXPECT_EQ(g.codVeiculoNovo, 42);
    // The order's fields land under other names here: nroSerie becomes the colour and marca the
    // fuel. The year loses its slash, so 2019/2020 is stored as 20192020.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEI, COD_CLI, PLACA_VEI, DESC_VEI, COR_VEI, COMB_VEI, ANO_FAB FROM VEICULOS_CLI WHERE COD_VEI = 42")),
              QStringList{"42|7|XYZ9876|UNO|PRATA|FLEX|20192020"});
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_VEI FROM ORDEM_SERVICO WHERE COD_ORD = 10")).toInt(), 42);
    // A plate on file, of any customer, registers nothing and is not linked.
    Ordem p = novaOrdem(11, Orcamento, {});
    p.cab.placa = QStringLiteral("ABC1234");
    ASSERT_TRUE(grava(p));
    EXPECT_EQ(conta(QStringLiteral("VEICULOS_CLI")), 2);
    EXPECT_TRUE(valor(QStringLiteral("SELECT COD_VEI FROM ORDEM_SERVICO WHERE COD_ORD = 11")).isNull());
}

TEST_F(OrdemGravacao, ThePhotoKeepsItsOwnExtensionAndIsWrittenAfterTheCommit)
{
    // Dots in both the folder and the file name: only what follows the last dot of the file name
    // may count as the extension, here jpeg.
    const QString pasta = folder() + QStringLiteral("/minhas.fotos.2026");
    QDir().mkpath(pasta);
    const QString imagem = pasta + QStringLiteral("/carro.frente.jpeg");
    QFile f(imagem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("JPEG");
    f.close();
    Ordem o = novaOrdem(12, Orcamento, {});
    o.arquivoFoto = imagem;
    const OrdemGravada g = grava(o);
    ASSERT_TRUE(g);
    // The picture is copied under the program folder and named after the order, so the name of the
    // chosen file does not survive.
    const QString esperado = QDir(folder()).filePath(QStringLiteral("Fotos/OS/OS12.jpeg"));
    EXPECT_EQ(g.foto, esperado);
    EXPECT_EQ(valor(QStringLiteral("SELECT FOTO FROM ORDEM_SERVICO WHERE COD_ORD = 12")).toString(), esperado);
    EXPECT_TRUE(QFile::exists(esperado));
    // A save that fails leaves no picture behind.
    Ordem h = novaOrdem(13, Orcamento, {});
    h.arquivoFoto = imagem;
    h.cab.descricao = QString(); // fine
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD) VALUES (13)")); // the number is taken: the unique key refuses
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_FALSE(grava(h));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Fotos/OS/OS13.jpeg"))));
}

// A lock is a BLOCK_OS row holding the order number. Order 21 is locked without existing, which is
// enough to show that the save clears by number and not all locks.
TEST_F(OrdemGravacao, TheSaveDropsTheLockOfItsOrderOnly)
{
    Ordem o = novaOrdem(20, Orcamento, {});
    ASSERT_TRUE(grava(o));
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*aplicativo, 20));
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*aplicativo, 21));
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 20, o));
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(linhas(QStringLiteral("SELECT MANDA_NRO_OPE FROM LINK_OPERACAO WHERE MANDA_OPER = 'BLOCK_OS'")), QStringList{"21"});
}

TEST_F(OrdemGravacao, AFailedSaveLeavesNothingAndTheOrderAsHanded)
{
    Ordem o = novaOrdem(30, EmServico, {{1, "3", "10.00"}});
    // This first save takes 3 out, so 97 is the stock that the failed save has to leave.
    ASSERT_TRUE(grava(o));
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 30, o));
    // Had the second save gone through, it would have taken 2 more and registered a vehicle for
    // the plate. Both must be undone with it.
    o.produtos[0].quantidade = 5;
    o.cab.descricao = QString(41, QLatin1Char('x')); // cut to 40: fine
    o.cab.placa = QStringLiteral("ABC1234");
    // A second row under the same number makes the update touch a row the other workstation holds.
    auto outra = segundaEstacao();
    vk::db::Query trava(outra->mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET OBS = 'X' WHERE COD_ORD = 30"), {}, &outra->mainTx);
    // Run but not committed: the other station's open transaction holds the row, so the save below
    // fails when it reaches the header.
    trava.ExecSQL();
    const OrdemGravada g = grava(o);
    EXPECT_FALSE(g);
    EXPECT_FALSE(g.motivo().isEmpty());
    // The order in memory keeps what the user typed, so the save can be tried again without
    // entering it anew.
    EXPECT_TRUE(o.produtos[0].quantidade == Decimal(5));
    outra->mainTx.rollback();
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT QTD_ORD FROM ITENS_ORDEM WHERE COD_ORD = 30")), QStringList{"3"});
    EXPECT_EQ(conta(QStringLiteral("VEICULOS_CLI")), 0);
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
}

} // namespace
