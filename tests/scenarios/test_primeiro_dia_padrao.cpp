// A shop's first day on the installation's defaults: from an empty data folder, with no setting
// written by the test, the owner registers a product and a customer, opens the desk and sells one
// item for cash and one on credit, all through the windows. The program folder is an
// installation's (the program's own files, no maker's library); the receipt printer is the one
// the machine has on COM1, a pseudo-terminal here.
#include "PrimeiroDia.h"

#include <base/frmfuncvkq.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <pos/counter/frmFrenteBD.h>
#include <shell/frmPrincipal.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace vk::test {

namespace {

class PrimeiroDiaPadrao : public PrimeiroDia {
protected:
    void SetUp() override
    {
        PrimeiroDia::SetUp();
        if (HasFatalFailure()) return;
        usaPastaDeInstalacao();
    }
    int cupons() { return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(); }
};

constexpr const char* kBarras = "7891000100011";
constexpr const char* kCpf = "529.982.247-25";

TEST_F(PrimeiroDiaPadrao, ANewInstallationSellsForCashAndOnCreditThroughItsWindows)
{
    iniciaPrograma(true);
    ASSERT_FALSE(HasFatalFailure());
    const QString app = QStringLiteral("Aplicativo.vkq");

    // A product: its purchase value and margin give the price, in two decimals; its department
    // and taxes are the installation's.
    BotoesRegistro mercadoria;
    mercadoria.pergunta.clear();
    mercadoria.salvar = QStringLiteral("btnSalvaMer");
    registra(QStringLiteral("PRODUTOS1"), QStringLiteral("padrao_produto"), [&](QDialog& j) {
        digitaNaAba(j, QStringLiteral("edtCOD_BAR"), QLatin1String(kBarras));
        digitaNaAba(j, QStringLiteral("edtNOM_MER"), QStringLiteral("CERVEJA PILSEN 350ML"));
        digitaNaAba(j, QStringLiteral("edtQTD_EST"), QStringLiteral("100"));
        digitaNaAba(j, QStringLiteral("edtValorOriginal"), QStringLiteral("2,40"));
        digitaNaAba(j, QStringLiteral("edtLUCRO"), QStringLiteral("50"));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVLR_VEN"))->text(), QStringLiteral("3,60"));
    }, mercadoria);
    const auto produto = linhasSql(app, QStringLiteral("SELECT VLR_VEN, COD_TRI_PC, DEP_MER FROM MERCADORIAS WHERE COD_BAR = :b"),
                                   {{QStringLiteral("b"), QLatin1String(kBarras)}});
    ASSERT_EQ(produto.size(), 1);
    EXPECT_EQ(produto[0][0].toDouble(), 3.6);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT CFOP_ECF FROM TRIBUTOS_PC WHERE COD_TRIB = :c"), {{QStringLiteral("c"), produto[0][1]}}).toString(),
              QStringLiteral("5.102"));

    // A customer, in the group a new installation brings.
    BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();
    registra(QStringLiteral("CADASTRO1"), QStringLiteral("padrao_cliente"), [](QDialog& j) {
        clica(j, QStringLiteral("edtTipoCli_0"));
        digita(j, QStringLiteral("edtNomeF"), QStringLiteral("MARIA DA SILVA"));
        digita(j, QStringLiteral("edtCPF"), QLatin1String(kCpf));
        digita(j, QStringLiteral("edtENDERECO"), QStringLiteral("RUA DOS ANDRADAS, 500"));
        digita(j, QStringLiteral("edtCIDADE"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
    }, semPergunta);
    const int cliente = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CPF = :c"),
                                 {{QStringLiteral("c"), QLatin1String(kCpf)}}).toInt();
    ASSERT_GT(cliente, 0);

    // "Localizar por" finds her by her name in the customer window, and the groups by theirs.
    abreJanela(QStringLiteral("CADASTRO1"), [this](QDialog& j) {
        auto* ordem = campo<QComboBox>(j, QStringLiteral("edtOrdem"));
        ASSERT_NE(ordem, nullptr);
        EXPECT_EQ(ordem->currentText(), QStringLiteral("Nome do cliente"));
        EXPECT_EQ(ordem->count(), 9);
        digita(j, QStringLiteral("edtPesquisa"), QStringLiteral("MARIA"), 0);
        auto* grade = campo<vk::ui::DataGrid>(j, QStringLiteral("grid"));
        ASSERT_NE(grade, nullptr);
        const QModelIndex atual = grade->currentIndex();
        ASSERT_TRUE(atual.isValid());
        bool achou = false;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            achou = achou || grade->model()->index(atual.row(), c).data().toString().contains(QStringLiteral("MARIA DA SILVA"));
        EXPECT_TRUE(achou);
        foto(j, QStringLiteral("padrao_clientes_localizar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    abreJanela(QStringLiteral("GRUPOSDECLIENTES1"), [this](QDialog& j) {
        auto* ordem = campo<QComboBox>(j, QStringLiteral("edtOrdem"));
        ASSERT_NE(ordem, nullptr);
        EXPECT_EQ(ordem->currentText(), QStringLiteral("Grupo"));
        foto(j, QStringLiteral("padrao_grupos_localizar"));
        clica(j, QStringLiteral("btnVoltar"));
    });

    // The purchase and invoice lists and the natures offer their columns in "Localizar por".
    const std::pair<const char*, const char*> listas[] = {
        {"COMPRAS3", "Data de emissão"}, {"NOTAFISCAL2", "Data de emissão"}, {"NATUREZADEOPERAES1", "Natureza"}};
    for (const auto& [menu, padrao] : listas)
        abreJanela(QString::fromLatin1(menu), [&, padrao = padrao](QDialog& j) {
            auto* ordem = campo<QComboBox>(j, QStringLiteral("edtOrdem"));
            ASSERT_NE(ordem, nullptr);
            EXPECT_EQ(ordem->currentText(), QString::fromUtf8(padrao)) << menu;
            EXPECT_GE(ordem->count(), 3) << menu;
            j.close();
        });

    // The desk opened with its float.
    abreJanela(QStringLiteral("Abertura1"), [this](QDialog& j) {
        digita(j, QStringLiteral("edtOperador"), QStringLiteral("DONO"));
        digita(j, QStringLiteral("edtValor"), QStringLiteral("150,00"));
        foto(j, QStringLiteral("padrao_abertura_caixa"));
        dialogs.expect(QStringLiteral("Confirma abertura do caixa ?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE TIPO_CAIXA <> 'F'")).toInt(), 1);

    // The first sale, for cash, on the receipt the program prints itself.
    const int impresso = int(impressora->lido().size());
    abreFrente([&](TfrmFrenteBD& f) {
        EXPECT_EQ(f.status(), QStringLiteral("Pronto"));
        digita(f.edtMercadorias, QLatin1String(kBarras), Qt::Key_Return);
        ASSERT_TRUE(f.CupomAberto) << f.status().toStdString();
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("3,60"));
        foto(f, QStringLiteral("padrao_frente_item"));
        // A name typed in the code box opens the product search: "Localizar por" lists its
        // orders, the name first, and finds the product by the start of its name.
        esperaJanela(QStringLiteral("Consulta de produto"), [this](QDialog& busca) {
            auto* ordem = campo<QComboBox>(busca, QStringLiteral("edtOrdem"));
            ASSERT_NE(ordem, nullptr);
            EXPECT_EQ(ordem->currentText(), QStringLiteral("Nome do produto"));
            EXPECT_EQ(ordem->count(), 4);
            auto* pesquisa = campo<vk::ui::DBSearchEdit>(busca, QStringLiteral("edtPesquisa"));
            ASSERT_NE(pesquisa, nullptr);
            EXPECT_TRUE(pesquisa->search(QStringLiteral("cerveja p")));
            ordem->setCurrentIndex(ordem->findText(QStringLiteral("Código de barras")));
            emit ordem->activated(ordem->currentIndex());
            EXPECT_EQ(pesquisa->dataField(), QStringLiteral("Codigo de barras"));
            EXPECT_TRUE(pesquisa->search(QStringLiteral("789100010")));
            foto(busca, QStringLiteral("padrao_busca_produto"));
            clica(busca, QStringLiteral("btnCancelar"));
        });
        digita(f.edtMercadorias, QStringLiteral("PILSEN"), Qt::Key_Return);
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("3,60"));
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f.PanelFec->isVisible());
        digita(f.edtVlrPago1, QStringLiteral("5,00"), Qt::Key_Return);
        foto(f, QStringLiteral("padrao_frente_pagamento"));
        QTest::keyClick(f.edtVlrPago1, Qt::Key_F9);
        EXPECT_FALSE(f.PanelFec->isVisible()) << f.status().toStdString();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(cupons(), 1);
    EXPECT_TRUE(QString::fromLatin1(impressora->lido().mid(impresso)).contains(QStringLiteral("CERVEJA PILSEN 350ML")));

    // The second, on credit: the customer found by name, her instalments shown, F9 closes.
    abreFrente([&](TfrmFrenteBD& f) {
        digita(f.edtMercadorias, QLatin1String(kBarras), Qt::Key_Return);
        ASSERT_TRUE(f.CupomAberto) << f.status().toStdString();
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f.PanelFec->isVisible());
        esperaJanela(QStringLiteral("Consulta de cliente"), [this](QDialog& busca) {
            // "Localizar por" lists the customer search's orders, the name first.
            auto* ordem = campo<QComboBox>(busca, QStringLiteral("edtOrdem"));
            ASSERT_NE(ordem, nullptr);
            EXPECT_EQ(ordem->currentText(), QStringLiteral("Nome do cliente"));
            EXPECT_EQ(ordem->count(), 5);
            auto* pesquisa = campo<vk::ui::DBSearchEdit>(busca, QStringLiteral("edtPesquisa"));
            ASSERT_NE(pesquisa, nullptr);
            EXPECT_TRUE(pesquisa->search(QStringLiteral("mar")));
            digita(busca, QStringLiteral("edtPesquisa"), QStringLiteral("MARIA"), 0);
            foto(busca, QStringLiteral("padrao_busca_cliente"));
            clica(busca, QStringLiteral("btnOk"));
        });
        escolhe(f.comboForma, QStringLiteral("Venda a Prazo"));
        EXPECT_EQ(f.edtCod->text(), QString::number(cliente));
        ASSERT_TRUE(f.PanelCrediario->isVisible());
        EXPECT_EQ(f.tblParcelaTMP.RecordCount(), 1);
        foto(f, QStringLiteral("padrao_frente_parcelas"));
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F9);
        EXPECT_FALSE(f.PanelFec->isVisible()) << f.status().toStdString();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(cupons(), 2);
    const auto titulos = linhasSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT VLR_PAR, DATA_VEN FROM CONTASARECEBER WHERE COD_CLI = :c"),
                                   {{QStringLiteral("c"), cliente}});
    ASSERT_EQ(titulos.size(), 1);
    EXPECT_EQ(titulos[0][0].toDouble(), 3.6);
    EXPECT_EQ(titulos[0][1].toDate(), QDate::currentDate().addMonths(1));
    // Both sales' money is in the desk.
    EXPECT_GT(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
}

} // namespace

} // namespace vk::test
