// The order form's boxes under bad input, F6 and F7, the payment dialog's customer found by
// CPF (11 digits) and not by 12, its credit approval for one document only, and the store
// failing at each of its statements leaving neither package nor customer.
#include "PedidoFixture.h"

#include <tests/support/FalhaCommit.h>

#include <base/frmfuncvkq.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <platform/os/Drives.h>

namespace {

using namespace vk::literals;
using vk::Decimal;

// Adds nothing to PedidoFixture; it gives these tests their own suite name. They drive the real
// form: abre() opens it, le() reads a bar code and fecha() goes through the payment dialog, while
// an expected message is announced before the step that raises it.
class PedidoEntrada : public vk::test::PedidoFixture {};

TEST_F(PedidoEntrada, QuantityAndPriceBoxesRefuseWhatTheyCannotTake)
{
    // With this setting on, a bar code read stops in the quantity box, which leaves the item row
    // open for the boxes under test.
    ajuste(QStringLiteral("chkQtd"), QStringLiteral("SIM"));
    auto& f = abre();
    const struct {
        bool quantidade;
        const char* texto;
        const char* mensagem; // empty: taken
    } casos[] = {
        {true, "abc", "Quantidade inválida"}, {true, "0", "Quantidade inválida"}, {true, "-1", "Quantidade inválida"},
        {true, "1000000", "Quantidade não suportada."}, {true, "2,5", ""},
        {false, "1000001", "Valor Unitario não suportado."}, {false, "0", ""}, {false, "xyz", ""}, {false, "12,34", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Starts each case without items, so a value taken in one does not carry over to the next.
        f.ZeraItens();
        le(QStringLiteral("7891000300301")); // stops in the quantity
        ASSERT_NE(f.tblItensPacote.State(), vk::db::DataSetState::Browse);
        QLineEdit* e = c.quantidade ? f.edtQuantidade : f.edtUnitario;
        e->setText(QString::fromUtf8(c.texto));
        // Announced before the exit handler runs, since the message comes up inside that call.
        if (*c.mensagem) dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        const bool aceito = c.quantidade ? f.edtQuantidadeExit() : f.edtUnitarioExit();
        // A price of "0" or "xyz" is refused without a message, so an empty message alone does not
        // mean the value was taken.
        const bool esperado = !*c.mensagem && QString::fromUtf8(c.texto) != QLatin1String("0") && QString::fromUtf8(c.texto) != QLatin1String("xyz");
        EXPECT_EQ(aceito, esperado);
    }
    // Reads what the last case, "12,34", left in the row; a case added after it would change this
    // value.
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), 12.34_dec);
}

TEST_F(PedidoEntrada, F6MarksTheItemAndF7OnlyShowsThePrice)
{
    // With this setting on, a read stops in the serial box, where F6 can be pressed before the
    // item is added.
    ajuste(QStringLiteral("chkSerial"), QStringLiteral("SIM"));
    auto& f = abre();
    QTest::keyClick(f.edtMercadorias, Qt::Key_F7);
    EXPECT_TRUE(f.ConsultaPreco);
    le(QStringLiteral("7891000300301"));
    EXPECT_EQ(f.lblPrecoValor->text(), QStringLiteral("9,99"));
    EXPECT_EQ(f.NumeroItens, 0);
    // The second F7 leaves the price lookup, so the next read goes into the order.
    QTest::keyClick(f.edtMercadorias, Qt::Key_F7);
    le(QStringLiteral("7891000300301")); // stops in the serial box
    // F6 is pressed before the serial is typed, and the mark must hold until Return adds the item.
    QTest::keyClick(f.edtSerial, Qt::Key_F6);
    EXPECT_FALSE(f.lblF6->isHidden());
    QTest::keyClicks(f.edtSerial, QStringLiteral("SN-77"));
    QTest::keyClick(f.edtSerial, Qt::Key_Return);
    EXPECT_EQ(f.NumeroItens, 1);
    const QList<vk::pacote::Item> itens = f.InsereItens();
    ASSERT_EQ(itens.size(), 1);
    // "SN-77" is padded to 48 characters so that the mark falls on the last two of 50.
    EXPECT_EQ(itens[0].complemento, QStringLiteral("SN-77").leftJustified(48) + QStringLiteral("F6"));
}

TEST_F(PedidoEntrada, TheCustomerIsFoundByElevenDigitsAndTheApprovalHoldsForOneDocument)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CPF, TIPOCLI, ATIVO, CIDADE, UF) VALUES (7, 'MARIA', '123.456.789-09', 'F', 'A', 'LAGES', 'SC')"));
    // The customer is written through receber and not aplicativo, so it needs that module's own
    // commit.
    ASSERT_TRUE(receber->dtmReceberCommit());
    Tfrm_PDV_Fechamento p(contexto());
    p.ZeraComponentes();
    p.show();
    // Twelve digits, ten digits and text with a quote mark must all leave the code at 0, which is
    // set again before each try so that an earlier result cannot hide a match.
    for (const char* texto : {"123456789012", "' OR 1=1 --", "1234567890"}) {
        p.edtCodigoCliente->setText(QStringLiteral("0"));
        p.edtCpfCnpj->setText(QLatin1String(texto));
        p.edtCpfCnpjExit();
        EXPECT_EQ(p.edtCodigoCliente->text(), QStringLiteral("0")) << texto;
    }
    // The digits are typed without punctuation and must still find the CPF stored as
    // 123.456.789-09.
    p.edtCpfCnpj->setText(QStringLiteral("12345678909"));
    p.edtCpfCnpjExit();
    EXPECT_EQ(p.edtCodigoCliente->text(), QStringLiteral("7"));
    EXPECT_EQ(p.edtCidade->text(), QStringLiteral("LAGES / SC"));
    EXPECT_EQ(p.ClienteLiberado, 7);
    // Clearing the dialog must also drop the approval, or it would carry over to the next
    // document.
    p.ZeraComponentes();
    EXPECT_EQ(p.ClienteLiberado, 0) << "the next document asks again";
    // Bad input in the adjustment boxes reads 0.
    p.edtTotalProdutos->setText(QStringLiteral("200,00"));
    p.edtDescAcres->setCurrentIndex(1);
    // "1e9x" begins like a number but must also read as 0, leaving the subtotal at 200.
    for (const char* texto : {"abc", "", "1e9x"}) {
        p.edt_p_D_A->setText(QLatin1String(texto));
        p.edtPercentualExit();
        EXPECT_EQ(p.totais().subtotal, 200_dec) << texto;
    }
    p.edt_p_D_A->setText(QStringLiteral("10"));
    p.edtPercentualExit();
    // 10% of 200 is 20, and with this choice in the box it is taken off: 200 - 20 = 180.
    EXPECT_EQ(p.totais().valor, 20_dec);
    EXPECT_EQ(p.totais().subtotal, 180_dec);
}

TEST_F(PedidoEntrada, TheStoreFailingAtEachStatementKeepsNeitherPackageNorCustomer)
{
    // With this setting on, closing the order also registers the typed customer, which gives the
    // store a second thing to undo.
    ajuste(QStringLiteral("chkCadAutoPDV"), QStringLiteral("SIM"));
    for (const char* tabela : {"PACOTEVENDA", "ITENSPACOTE", "FORMAPAGAMENTO_PDV"}) {
        SCOPED_TRACE(tabela);
        // The exception is committed before the trigger that raises it is created. Each has the
        // table in its name, so the three rounds do not collide.
        vk::test::executaNoModulo(*aplicativo, QStringLiteral("CREATE EXCEPTION E_FALHA_%1 'recusado'").arg(QLatin1String(tabela)));
        ASSERT_TRUE(aplicativo->mainTx.commitRetaining());
        // One arg() call fills all three places of %1. The trigger makes the first insert into
        // this table fail; in the later rounds the rows written to other tables before it must be
        // undone too.
        vk::test::executaNoModulo(*aplicativo, QStringLiteral("CREATE TRIGGER FALHA_%1 FOR %1 BEFORE INSERT AS BEGIN EXCEPTION E_FALHA_%1; END")
                                                   .arg(QLatin1String(tabela)));
        ASSERT_TRUE(aplicativo->mainTx.commitRetaining());
        auto& f = abre();
        le(QStringLiteral("7891000100103"));
        fecha(
            [](Tfrm_PDV_Fechamento& p) {
                p.edtCpfCnpj->setText(QStringLiteral("123.456.789-09"));
                p.edtCliente->setText(QStringLiteral("NOVO CLIENTE"));
                QTest::keyClick(p.edtObs1, Qt::Key_F9);
            },
            [&] { dialogs.expect(QStringLiteral("Transação não efetuada")).accept(); });
        // The item stays on the form after the failure, so the order can be tried again.
        EXPECT_EQ(f.NumeroItens, 1);
        for (const char* t : {"PACOTEVENDA", "ITENSPACOTE", "FORMAPAGAMENTO_PDV"})
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0) << t;
        EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 0);
        // Dropped before the next round, so that each one fails at its own table alone.
        vk::test::executaNoModulo(*aplicativo, QStringLiteral("DROP TRIGGER FALHA_%1").arg(QLatin1String(tabela)));
        ASSERT_TRUE(aplicativo->mainTx.commitRetaining());
        form.reset();
    }
    // Without a fault the same order stores its package and registers its customer together.
    auto& f = abre();
    // The same steps with the triggers gone, which shows that the zero counts above came from the
    // failure and not from the input.
    le(QStringLiteral("7891000100103"));
    fecha([](Tfrm_PDV_Fechamento& p) {
        p.edtCpfCnpj->setText(QStringLiteral("123.456.789-09"));
        p.edtCliente->setText(QStringLiteral("NOVO CLIENTE"));
        QTest::keyClick(p.edtObs1, Qt::Key_F9);
    });
    // A stored order empties the form, where a failed one kept its item.
    EXPECT_EQ(f.NumeroItens, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 1);
}

TEST_F(PedidoEntrada, LeavingAsksOnlyWithItemsAndKeepsThemOnCancela)
{
    auto& f = abre();
    QTest::keyClick(f.edtMercadorias, Qt::Key_F10);
    EXPECT_FALSE(f.isVisible()) << "nothing typed: it leaves at once";
    auto& g = abre();
    le(QStringLiteral("7891000100103"));
    // Cancela refuses the leaving and not the order: the form stays open with its item.
    dialogs.expect(QStringLiteral("Pedido de venda aberto. Deseja cancelar ?")).click(QStringLiteral("Cancela"));
    QTest::keyClick(g.edtMercadorias, Qt::Key_F10);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.NumeroItens, 1);
    dialogs.expect(QStringLiteral("Pedido de venda aberto. Deseja cancelar ?")).click(QStringLiteral("Confirma"));
    // Escape asks the same question as F10; Confirma closes the form and drops the item.
    QTest::keyClick(g.edtMercadorias, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.NumeroItens, 0);
}

TEST_F(PedidoEntrada, AProductPhotoIsLookedForOnlyInsideTheFotosFolder)
{
    const QString programa = QDir(folder()).filePath(QStringLiteral("programa"));
    QDir().mkpath(programa + QStringLiteral("/Fotos"));
    QImage foto(20, 20, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(foto.save(programa + QStringLiteral("/Fotos/arroz.png")));
    // A valid image outside the Fotos folder, so a path that reached it would show a picture.
    ASSERT_TRUE(foto.save(QDir(folder()).filePath(QStringLiteral("segredo.png"))));
    vk::os::setProgramFolder(programa);
    auto& f = abre();
    const struct {
        const char* nome;
        // The cases that show a photo come first, so the later ones also prove that the photo left
        // by an earlier read is cleared. A full Windows path still finds arroz.png in the Fotos
        // folder.
        bool mostra;
    } casos[] = {{"arroz.png", true}, {"C:\\Vorlen\\Fotos\\arroz.png", true}, {"..\\segredo.png", false}, {"../segredo.png", false},
                 {"/etc/passwd", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE MERCADORIAS SET FOTO_PRODUTO = :f WHERE COD_RED = 1"), {{"f", QLatin1String(c.nome)}});
        // Committed before the read, so the form works from the new photo name.
        ASSERT_TRUE(aplicativo->dtmCommit());
        le(QStringLiteral("7891000100103"));
        EXPECT_EQ(!f.lblFoto->pixmap().isNull(), c.mostra);
    }
    // The program folder is not held by the form or the fixture, so it is put back for the tests
    // that follow.
    vk::os::setProgramFolder({});
}

} // namespace
