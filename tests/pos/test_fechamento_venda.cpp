// The close of a counter sale on the printer simulator: the progress marks and the receipt text
// of a cash sale, a refused close that keeps the panel open, the freight label of the dot-matrix
// models, the typed sale number, the models whose failed close call does not stop the sale, and
// a storing error that keeps nothing in any database and leaves the counter usable.
#include "FechamentoFixture.h"

#include <devices/drivers/LibMatricial.h>
#include <tests/devices/ImpressoraGravadora.h>
#include <tests/devices/PortasTeste.h>

#include <QFile>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using vk::Decimal;

namespace {

// The tests drive one counter form over the fixture's printer simulator and databases. Settings
// and seed rows come first, vendeDoisItens sells two items worth 20 in total, VistaPrazo1Click
// brings up the payment panel and btnConfirmarClick runs the close. What happened is then read
// from three sides: the simulator's state and paper, the database rows, and the marks recorded on
// the way. Tests that go through several models destroy the form after each one, so the next round
// works with a new counter.
class FechamentoVenda : public vk::test::FechamentoFixture {};

TEST_F(FechamentoVenda, ACashSaleMarksItsStepsAndClosesTheReceiptWithTaxesDonationAndFooter)
{
    ajuste(QStringLiteral("chkTrocoAmigo"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtTituloTroco"), QStringLiteral("Troco amigo"));
    ajuste(QStringLiteral("edtMensTroco"), QStringLiteral("Obrigado pela doacao"));
    vendeDoisItens();
    form->VistaPrazo1Click();
    form->mostraValor(form->edtVlrPago1, Decimal(50));
    form->edtVlrPago1Exit();
    EXPECT_EQ(form->Troco, Decimal(30));
    // The answer has to be queued before the confirm click, because the question comes up while
    // that call is still running. The amount in doacao must be set by then too. The pending count
    // of zero afterwards shows that the question was really asked.
    dialogs.expect(QStringLiteral("Deseja doar o troco para: Troco amigo")).click(QStringLiteral("Sim"));
    doacao = Decimal::parse(QStringLiteral("1.50"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    // The whole sequence is compared, so a missing, extra or swapped mark fails. The numbers jump
    // from 2 to 4 and from 7 to 16; a mark from inside either gap would fail as well.
    EXPECT_EQ(marcasDoFechamento(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"),
                                                 QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("16"), QStringLiteral("17")}));
    // The receipt is closed, with the tax line, the donation and the footer.
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    const QString papel = sim->papel();
    EXPECT_TRUE(papel.contains(QRegularExpression(QStringLiteral("Vlr.aprox.trib.: Fed.:\\d+\\.\\d\\d Est.:\\d+\\.\\d\\d \\(IBPT\\)")))) << papel.toStdString();
    EXPECT_TRUE(papel.contains(QStringLiteral("Troco amigo:doação R$ 1.50"))) << papel.toStdString();
    EXPECT_TRUE(papel.contains(QStringLiteral("Obrigado pela doacao"))) << papel.toStdString();
    // Stored once, under the printer's coupon number, and the counter is ready for the next sale.
    const QString coo = QString::number(sim->numero(QStringLiteral("contador.cupom")));
    // The columns come back joined with a bar and without trailing zeros, so the donation of 1.50
    // reads 1.5 here although the receipt prints 1.50. The coupon number is read from the
    // simulator's own counter, which ties the stored row to the printed receipt.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, SUB_TOT, VLR_TROCO_AMIGO FROM CUPOM_FISCAL")),
              QStringList{coo + QStringLiteral("|20|1.5")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")).toInt(), 2);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->btnConfirmar->isEnabled());
    EXPECT_TRUE(form->ProntoParaComando);
    const QString log = form->logTemporario().linhas().join(QLatin1Char('\n'));
    for (const char* l : {"Entrou fechar cupom", "entrou status 4", "Entrou gravar venda: ", "VENDA_A_GRAVAR ", "VENDA_CUPOM_FECHADO ",
                          "VENDA_GRAVADA "})
        EXPECT_TRUE(log.contains(QLatin1String(l))) << l;
}

// The payment form is typed as free text that the counter does not accept. The refusal comes
// before the first progress mark, so the receipt is still open on the printer and both items are
// still in the sale for another try.
TEST_F(FechamentoVenda, ARefusedCloseKeepsThePanelOpenAndNothingChanges)
{
    vendeDoisItens();
    form->VistaPrazo1Click();
    form->comboForma->setEditText(QStringLiteral("Fiado"));
    dialogs.expect(QStringLiteral("Forma de pagamento inválida.")).accept();
    form->btnConfirmarClick();
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->btnConfirmar->isEnabled());
    EXPECT_TRUE(form->ProntoParaComando);
    EXPECT_TRUE(marcasDoFechamento().isEmpty());
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 0);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 2);
}

// Three confirms run on the same open panel. A zero counts as no number given, 77 collides with
// the row seeded above, and 78 goes through, so a refusal must leave the panel usable for the next
// attempt.
TEST_F(FechamentoVenda, ATypedSaleNumberMustBeGivenAndNew)
{
    ajuste(QStringLiteral("chkPermiteDigCupom"), QStringLiteral("3 - Permite digitar somente cupom "));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM) VALUES (77, 1, CURRENT_DATE)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vendeDoisItens();
    form->VistaPrazo1Click();
    form->edtNCupom->setText(QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Informe o número de venda!")).accept();
    form->btnConfirmarClick();
    form->edtNCupom->setText(QStringLiteral("77"));
    dialogs.expect(QStringLiteral("Número de venda já existe!")).accept();
    form->btnConfirmarClick();
    EXPECT_TRUE(form->PanelFec->isVisible());
    // The one row is the seeded 77, so neither refused attempt has stored anything.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    // A new number is stored as typed.
    form->edtNCupom->setText(QStringLiteral("78"));
    form->btnConfirmarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CUPOM = 78")).toInt(), 1);
}

TEST_F(FechamentoVenda, TheDotMatrixReceiptNamesTheFreight)
{
    ajuste(QStringLiteral("chkFrete"), QStringLiteral("SIM"));
    // The dot-matrix receipt goes to a file through the port mapping.
    ASSERT_TRUE(vk::test::mapeiaPortas(folder(), {{QStringLiteral("LPT1"), arquivo(QStringLiteral("matricial.prn"))}}));
    struct Caso {
        int modelo;
        int frete;
        const char* rotulo;
    };
    // Model 12 with a freight of 5 must carry the label, while model 13 with no freight must leave
    // it empty. The freights differ, so each round's count finds its own row even though the first
    // sale stays in the table.
    for (const Caso c : {Caso{12, 5, "Frete"}, Caso{13, 0, ""}}) {
        estacao(c.modelo, QStringLiteral("LPT1"));
        vendeDoisItens();
        form->VistaPrazo1Click();
        form->mostraValor(form->edtFrete, Decimal(c.frete));
        // Filling the box from code moves no focus, so the exit handling is run by hand before the
        // confirm.
        form->executa_os_onExit();
        form->btnConfirmarClick();
        auto* d = dynamic_cast<TLibMatricial*>(LibFiscal->driver(vk::dispositivos::FormaDriver::Matricial));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->RotuloAcrescimo, QLatin1String(c.rotulo)) << c.modelo;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE VLR_FRETE = :f"), {{QStringLiteral("f"), c.frete}}).toInt(), 1)
            << c.modelo;
        form.reset();
    }
}

// The second-layout dot-matrix driver whose close call fails.
class EscalaQueFalha : public vk::test::ImpressoraGravadora {
public:
    using ImpressoraGravadora::ImpressoraGravadora;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override
    {
        // The base call writes the entry that the test looks for in the list; without it a close
        // that was attempted could not be told from one that was skipped. Its own result is
        // dropped in favour of the failure.
        ImpressoraGravadora::FechaDireto(f);
        return 1;
    }
};

TEST_F(FechamentoVenda, ModelsThatPrintAfterStoringIgnoreAFailedCloseCall)
{
    QStringList registro;
    // The factory holds the test's local list by reference, so drivers have to be built and used
    // while this test is running. Registration comes before the loop so that all three models get
    // the failing driver.
    front->registraDriver(vk::dispositivos::FormaDriver::MatricialEscala,
                          [&registro](TLibFiscal&) { return std::make_unique<EscalaQueFalha>(QStringLiteral("escala"), registro); });
    front->arquivoImpressao = arquivo(QStringLiteral("cupom_grafico.pdf"));
    for (int modelo : {16, 21, 22}) {
        SCOPED_TRACE(modelo);
        estacao(modelo, QStringLiteral("LPT1"));
        marcas.clear();
        vendeDoisItens();
        form->VistaPrazo1Click();
        form->btnConfirmarClick();
        EXPECT_TRUE(registro.join('\n').contains(QStringLiteral("escala.FechaDireto")));
        // Just the first four marks are compared; what follows them is left open for the three
        // models.
        EXPECT_EQ(marcasDoFechamento().mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
        EXPECT_FALSE(form->PanelFec->isVisible());
        // The graphic models print the stored sale.
        EXPECT_EQ(QFile::exists(front->arquivoImpressao), modelo != 16);
        QFile::remove(front->arquivoImpressao);
        sql(QStringLiteral("DELETE FROM ITENSCUPOM"));
        sql(QStringLiteral("DELETE FROM CUPOM_FISCAL"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        registro.clear();
        form.reset();
    }
}

// Storing fails after the printer has already closed the receipt, so the two sides disagree for a
// while. CupomFechadoPendente is filled during that time and empty again once the sale is stored,
// and the second confirm must store without another closing call.
TEST_F(FechamentoVenda, AnErrorWhileStoringKeepsNothingAndTheNextF9StoresTheSaleOnce)
{
    ligaTresBancos();
    vendeDoisItens();
    form->VistaPrazo1Click();
    clienteDigitado();
    // A failure in the middle of storing, after the items were written.
    falhaNaMarca = QStringLiteral("9 / ");
    dialogs.expect(QStringLiteral("A venda não foi gravada")).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(contaVenda(), (vk::test::ContagemVenda{0, 0, 0, 0}));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->btnConfirmar->isEnabled());
    EXPECT_TRUE(form->ProntoParaComando);
    EXPECT_FALSE(form->CupomFechadoPendente.isEmpty());
    // F9 again stores it; the receipt is not closed a second time.
    falhaNaMarca.clear();
    // The count is taken after the failed attempt, so it already includes the first close. An
    // equal count after the second confirm means that the printer was not asked again.
    const int fechamentos = sim->chamadas(QStringLiteral("Bematech_FI_TerminaFechamentoCupom")).size();
    form->btnConfirmarClick();
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_TerminaFechamentoCupom")).size(), fechamentos);
    EXPECT_EQ(contaVenda(), (vk::test::ContagemVenda{1, 2, 1, 1}));
    EXPECT_TRUE(form->CupomFechadoPendente.isEmpty());
}

} // namespace

namespace {

TEST_F(FechamentoVenda, ThePendingCardCheckAsksWhetherTheDocumentIsAStoredSale)
{
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM) VALUES (4321, 1, CURRENT_DATE)"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM) VALUES (4000, 1, CURRENT_DATE - 30)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Leading zeros do not matter, so 004321 finds sale 4321. Sale 4000 exists but is thirty days
    // old and does not count. Text with a quote in it and an empty document give false.
    for (const auto& [documento, gravada] : {std::pair{"4321", true}, {"004321", true}, {"4322", false}, {"4000", false}, {"43'21", false}, {"", false}})
        EXPECT_EQ(TfrmFrenteBD::vendaGravadaNoBanco(contexto(), QLatin1String(documento)), gravada) << documento;
}

} // namespace
