// Receivables charged by card through the counter: the charge sold as one item of the charge
// product with the payment panel open on the credit card, opened by the receivables window or by
// the counter's own panel; the panel refused on a sale with items; a missing product setting; and
// the answers the receivables window gets: Cancel after "Voltar", completed only once the NFC-e
// of the charge was authorised and its sale stored (without stock), not completed after a refused
// emission; and the charge paid through the TEF manager.
#include "FechamentoTefFixture.h"
#include "FrenteNfceFixture.h"

#include <finance/receivables/ReceberContasAgrupadas.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using vk::Decimal;

namespace {

constexpr int kProdutoCobranca = 9;

// A counter fixture with the charge product (a service without stock) and the setting that
// names it, and the receivables window's door to the counter.
template <class Base>
class Cobranca : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (Base::HasFatalFailure()) return;
        this->sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, VLR_VEN_2, VLR_VEN_3, PRO_ATIVO, "
                                 "UNI_MER, ICM_PROG, QTD_EST, QTD_EST_2, TEM_GRADE, PRO_SERVICO, PRO_EST, ALIQ_ICMS) "
                                 "VALUES (:c, '999', 'RECEBIMENTO DE CONTAS', 'RECEBIMENTO DE CONTAS', 0, 0, 0, 'T', 'UN', '01', 0, 0, "
                                 "'F', 'T', 'F', 18)"),
                  {{QStringLiteral("c"), kProdutoCobranca}});
        ASSERT_TRUE(this->aplicativo->dtmCommit());
        this->ajuste(QStringLiteral("edtCodRefTefCR"), QString::number(kProdutoCobranca));
    }

    // The receivables window's charge: the counter run modally as the program's wiring runs it,
    // `noCaixa` played on it once its first activation ran (`naAtivacao` queues the windows that
    // activation shows).
    bool cobraPeloCaixa(double valor, std::function<void(TfrmFrenteBD&)> noCaixa, std::function<void()> naAtivacao = {})
    {
        TfrmReceberContasAgrupadas::abreFrenteCaixa = [this](const Decimal& v, QWidget* pai) {
            TfrmFrenteBD frente(this->contexto(), pai);
            frente.ModoAbertura = QStringLiteral("DO_CONTAS");
            frente.ValorContas = v;
            vk::ui::execModal(frente);
            return frente.ModoAbertura;
        };
        this->dialogs.expect(QStringLiteral("Frente de Caixa")).inspect([noCaixa, naAtivacao](QDialog& d) {
            if (naAtivacao) naAtivacao();
            QCoreApplication::processEvents(); // the first activation
            noCaixa(static_cast<TfrmFrenteBD&>(d));
        });
        const bool cobrado = TfrmReceberContasAgrupadas::ExecutarOperacaoTEF_NFCE(Decimal::fromDouble(valor));
        TfrmReceberContasAgrupadas::abreFrenteCaixa = nullptr;
        return cobrado;
    }
};

// The charge on the counter: one item of the product at the amount, sold, and the payment panel
// open on "Cartao Credito" for that amount.
void confereCobranca(TfrmFrenteBD& f, const Decimal& valor)
{
    ASSERT_EQ(f.tblItensPacote.RecordCount(), 1);
    f.tblItensPacote.First();
    auto campo = [&f](const char* nome) { return f.tblItensPacote.FieldByName(QLatin1String(nome)); };
    EXPECT_EQ(campo("cod_mer").AsInteger(), kProdutoCobranca);
    EXPECT_EQ(campo("qtd_ven").AsDecimal(), Decimal(1));
    EXPECT_EQ(campo("vlr_uni").AsDecimal(), valor);
    EXPECT_EQ(campo("vlr_uni_orig").AsDecimal(), valor);
    EXPECT_EQ(campo("sub_tot").AsDecimal(), valor);
    EXPECT_EQ(f.TotalVenda, valor);
    EXPECT_TRUE(f.CupomAberto);
    EXPECT_TRUE(f.RecebimentoContasTef);
    EXPECT_TRUE(f.PanelFec->isVisible());
    EXPECT_FALSE(f.pnlTefContas->isVisible());
    EXPECT_EQ(f.comboForma->currentText(), QStringLiteral("Cartao Credito"));
    EXPECT_EQ(f.ValorAPagar, valor);
    EXPECT_EQ(f.lblsub->text(), f.textoMoeda(valor));
}

class ContasCartao : public Cobranca<vk::test::FrenteFixture> {
protected:
    void SetUp() override
    {
        Cobranca::SetUp();
        if (HasFatalFailure()) return;
        // The charge product has no stock: selling it must not be stopped by the stock rules.
        ajuste(QStringLiteral("chkBloquearVendaNeg"), QStringLiteral("SIM"));
    }
};

TEST_F(ContasCartao, TheReceivablesWindowsChargeIsOneItemAtTheAmountWithThePanelOnTheCreditCard)
{
    bool visto = false;
    const bool cobrado = cobraPeloCaixa(150.0, [&](TfrmFrenteBD& f) {
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
        confereCobranca(f, Decimal(150));
        ASSERT_EQ(itensImpressos().size(), 1);
        EXPECT_TRUE(itensImpressos().first().contains(QStringLiteral("RECEBIMENTO DE CONTAS"))) << itensImpressos().first().join(u'|').toStdString();
        visto = true;
        // "Voltar": the charge is dropped, its receipt cancelled, and the window told Cancel.
        dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).accept();
        f.btnRetClick();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
        EXPECT_EQ(f.tblItensPacote.RecordCount(), 0);
        EXPECT_FALSE(f.RecebimentoContasTef);
        EXPECT_FALSE(f.CupomAberto);
    });
    EXPECT_TRUE(visto);
    EXPECT_FALSE(cobrado);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).size(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ContasCartao, TheCountersOwnPanelChargesTheTypedAmountAndIsRefusedOnASaleWithItems)
{
    abre();
    ASSERT_TRUE(form->btnRecebecontaTef);
    EXPECT_EQ(form->btnRecebecontaTef->text(), QStringLiteral("Receber contas - TEF"));
    EXPECT_FALSE(form->pnlTefContas->isVisible());
    EXPECT_EQ(form->btnOkTef->text(), QStringLiteral("Confirma cobrançaa TEF"));
    EXPECT_EQ(form->btnCancelTef->text(), QStringLiteral("Cancela combranca TEF"));
    ASSERT_TRUE(form->pnlTefContas->findChild<QLabel*>(QStringLiteral("lblValorTef")));
    EXPECT_EQ(form->pnlTefContas->findChild<QLabel*>(QStringLiteral("lblValorTef"))->text(), QStringLiteral("Valor para pagamento com TEF"));

    // The button shows and hides the panel; shown, the amount starts at zero; cancelled, no
    // charge is left.
    form->edtvalorTEF->setText(QStringLiteral("99,00"));
    form->btnRecebecontaTef->click();
    ASSERT_TRUE(form->pnlTefContas->isVisible());
    EXPECT_EQ(form->pnlTefContas->pos(), QPoint(340, 320));
    EXPECT_EQ(form->edtvalorTEF->text(), QStringLiteral("0,00"));
    form->btnRecebecontaTef->click();
    EXPECT_FALSE(form->pnlTefContas->isVisible());
    form->btnRecebecontaTef->click();
    form->btnCancelTef->click();
    EXPECT_FALSE(form->pnlTefContas->isVisible());
    EXPECT_FALSE(form->RecebimentoContasTef);

    // Typed and confirmed with Enter: the ordinary charge of the product, reported to nobody.
    form->btnRecebecontaTef->click();
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("telas_pos"));
    QDir().mkpath(pasta);
    form->resize(1366, 768);
    form->grab().save(pasta + QStringLiteral("/frmFrenteBD_cobranca_contas.png"));
    digita(form->edtvalorTEF, QStringLiteral("150,00"));
    confereCobranca(*form, Decimal(150));
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("INTERNO"));
    form->grab().save(pasta + QStringLiteral("/frmFrenteBD_cobranca_pagamento.png"));

    // "Voltar" drops the charge and its receipt; only the receivables window's charge ends the
    // counter.
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).accept();
    form->btnRetClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));

    // A sale with items: the panel is refused and hidden again.
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    ASSERT_EQ(form->tblItensPacote.RecordCount(), 1);
    dialogs.expect(QStringLiteral("Não itens na lista de vendas, não permitindo realizar a operação")).click(QStringLiteral("Fechar"));
    form->btnRecebecontaTef->click();
    EXPECT_FALSE(form->pnlTefContas->isVisible());
    EXPECT_FALSE(form->RecebimentoContasTef);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ContasCartao, WithoutTheChargeProductTheWindowGetsTheCounterBackEmptyAndVoltarIsCancel)
{
    struct Caso {
        QString configurado, mensagem;
    };
    for (const Caso& c : {Caso{QStringLiteral("0"), QStringLiteral("Produto para cobrança de contas com TEF não configurado.")},
                          Caso{QString(), QStringLiteral("Produto para cobrança de contas com TEF não configurado.")},
                          Caso{QStringLiteral("77"), QStringLiteral("Produto para cobrança de contas com TEF não localizado (código reduzido 77).")}}) {
        ajuste(QStringLiteral("edtCodRefTefCR"), c.configurado);
        const bool cobrado = cobraPeloCaixa(
            150.0,
            [](TfrmFrenteBD& f) {
                EXPECT_EQ(f.tblItensPacote.RecordCount(), 0);
                EXPECT_FALSE(f.RecebimentoContasTef);
                EXPECT_FALSE(f.CupomAberto);
                EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
                f.btnRetClick();
                EXPECT_FALSE(f.isVisible());
            },
            [&] { dialogs.expect(c.mensagem).click(QStringLiteral("Fechar")); });
        EXPECT_FALSE(cobrado) << c.configurado.toStdString();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(itensImpressos().isEmpty());
    }
}

// The charge closed on an NFC-e paid on a card machine, its card data typed at the close.
class ContasCartaoNfce : public Cobranca<vk::test::FrenteNfceFixture> {
protected:
    void SetUp() override
    {
        Cobranca::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 4, COD_TRI_NFCE = 9, COD_NCM = '00000000' WHERE COD_RED = :c"),
            {{QStringLiteral("c"), kProdutoCobranca}});
        sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                           "VALUES (2, '01.027.058/0001-91', 'MASTERCARD', 'MASTERCARD - REDE', 8)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("T"));
    }
    // The card-data prompt answered with the brand and an authorisation.
    void cartaoDigitado(const QString& autorizacao)
    {
        dialogs.expect(QStringLiteral("Bandeira do Cartão"))
            .inspect([](QDialog& d) { d.findChild<QComboBox*>(QStringLiteral("edtcombo"))->setCurrentIndex(0); })
            .fill(QStringLiteral("edtAutorizacao"), autorizacao)
            .click(QStringLiteral("Confirma"));
    }
};

TEST_F(ContasCartaoNfce, TheChargeIsCompletedOnlyOnceItsNfceIsAuthorisedAndStoredWithoutStock)
{
    int numero = 0;
    const bool cobrado = cobraPeloCaixa(150.0, [&](TfrmFrenteBD& f) {
        confereCobranca(f, Decimal(150));
        // Esc in the card-data prompt: the card row is refused before anything is sent, the
        // charge stays open and is not confirmed.
        dialogs.expect(QStringLiteral("Bandeira do Cartão")).press(Qt::Key_Escape);
        dialogs.expect(QStringLiteral("Campos não informados:")).expect(QStringLiteral("Bandeira não selecionada")).click(QStringLiteral("Fechar"));
        dialogs.expect(QStringLiteral("Cupom de venda não concluído.")).accept();
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
        EXPECT_TRUE(f.PanelFec->isVisible());
        numero = f.NumeroNfce;
        EXPECT_TRUE(recebido(numero).isEmpty());
        // Typed: emitted, stored, and the counter closes with OK.
        cartaoDigitado(QStringLiteral("AUT-150"));
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("OPERACAO_CONFIRMADA"));
    });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(cobrado);
    ASSERT_GT(numero, 0);
    const QString texto = recebido(numero);
    EXPECT_TRUE(texto.contains(QStringLiteral("    xprod           = RECEBIMENTO DE CONTAS"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("      tPag            = 03\r\n      vPag            = 150.00\r\n      [Card]\r\n"
                                              "        tpIntegra       = 2\r\n        cnpj            = 01027058000191\r\n"
                                              "        tBand           = 02\r\n        cAut            = AUT-150\r\n")))
        << texto.toStdString();
    // Stored once, as a card sale of the charge product that lowers no stock.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, SUB_TOT, BAIXA_ESTOQUE FROM CUPOM_FISCAL")),
              QStringList{QString::number(numero) + QStringLiteral("|150|F")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QTD_VEN, SUB_TOT FROM ITENSCUPOM")),
              QStringList{QString::number(kProdutoCobranca) + QStringLiteral("|1|150")});
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), kProdutoCobranca}}).toDouble(), 0.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(), 0);
}

TEST_F(ContasCartaoNfce, ARefusedEmissionLeavesTheChargeNotCompletedAndGivesItsNumberBack)
{
    int numero = 0;
    const bool cobrado = cobraPeloCaixa(150.0, [&](TfrmFrenteBD& f) {
        confereCobranca(f, Decimal(150));
        f.coleta_nro_nota_NFCe(); // the number the close will send
        numero = f.NumeroNfce;
        roteiro(QStringLiteral("resultado.nfce.") + QString::number(numero), QStringLiteral("778"));
        roteiro(QStringLiteral("mensagem.nfce.") + QString::number(numero), QStringLiteral("Informado NCM inexistente"));
        cartaoDigitado(QStringLiteral("AUT-150"));
        dialogs.expect(QStringLiteral("Informado NCM inexistente")).click(QStringLiteral("OK"));
        dialogs.expect(QStringLiteral("Cupom de venda não concluído.")).accept();
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
        // The cashier gives up: the window learns the charge was not made.
        f.btnRetClick();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
    });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(cobrado);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 0);
    // The refused number goes back to the series for the next sale.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NF, TIPO_NOTA FROM NFE_REPOSITORIO")), QStringList{QString::number(numero) + QStringLiteral("|NFCE")});
}

// The charge paid by card through the TEF manager at the close, on the fiscal printer.
class ContasCartaoTef : public Cobranca<vk::test::FechamentoTefFixture> {};

TEST_F(ContasCartaoTef, AnApprovedPaymentCompletesTheChargeOnceItsSaleIsStored)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    const bool cobrado = cobraPeloCaixa(150.0, [&](TfrmFrenteBD& f) {
        confereCobranca(f, Decimal(150));
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("OPERACAO_CONFIRMADA"));
    });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(cobrado);
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    const auto crt = g.pedidos().value(1);
    EXPECT_EQ(crt.value(QStringLiteral("003-000")), QStringLiteral("15000"));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, SUB_TOT, BAIXA_ESTOQUE FROM CUPOM_FISCAL")),
              QStringList{QString::number(crt.value(QStringLiteral("002-000")).toInt()) + QStringLiteral("|150|F")});
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), kProdutoCobranca}}).toDouble(), 0.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(), 0);
}

TEST_F(ContasCartaoTef, ADeclinedPaymentLeavesTheChargeOpenAndVoltarReportsItNotCompleted)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT recusa msg=TRANSACAO_NEGADA\n"));
    const bool cobrado = cobraPeloCaixa(150.0, [&](TfrmFrenteBD& f) {
        dialogs.expect(QStringLiteral("TRANSACAO NEGADA")).click(QStringLiteral("Fechar"));
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.PanelFec->isVisible());
        EXPECT_EQ(f.ModoAbertura, QStringLiteral("DO_CONTAS"));
        dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).accept();
        f.btnRetClick();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(cobrado);
    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
}

} // namespace
