// The sales invoice entry form offscreen, on real databases: the header's check and what the
// customer brings (salesperson, discount, deferral), the final consumer remembered per user, the
// price tables and their four decimals, the item total typed, the stock question and its
// password, the keys (Tab does not search, Enter does), the repeated product, the nature's CFOP
// and the items' CFOP, the taxes of a posted item, and closing with an invoice being typed.
#include "tests/core/FuncoesFixture.h"
#include <tests/support/EntradasRuins.h>
#include <tests/support/FalhaCommit.h>

#include <data/ConfigGeral.h>
#include <data/dtmClientes.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <sales/invoices/frmVendasDigBDv40.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

class FormNota : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char* s : {
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'VENDA', '5.102', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (2, 'COMPRA', '1.102', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (3, 'VENDA FORA', '6.102', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (4, 'REVENDA ST', '5.405', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (5, 'INATIVA', '5.949', 'F')",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA', 2.5)",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'BETO', 1)",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS) VALUES (1, '010', 18, 12, 18, 40, 0, 100)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_VEN_4, CUSTO_OPE, VLR_COM, "
                 "VLR_CUS, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, PRO_ATIVO, TEM_GRADE, ATO_COOP) "
                 "VALUES (1, '7891000100103', 'ARROZ TIPO 1', 'UN', 9.99, 9.5, 9, 9.9876, 5, 6, 7, 5, 1, 4, 0, 'T', 'F', 'F')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, PRO_ATIVO, "
                 "TEM_GRADE) VALUES (2, '7891000200207', 'FEIJAO', 'UN', 10, 100, 1, 0, 0, 'T', 'F')",
                 "INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR, COD_MER_VORLEN, P_ICM) VALUES (-10, -10, -12345, 3)",
                 "INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR, COD_MER_VORLEN, P_ICM) VALUES (-11, -11, -12345, 0)",
             })
            sql(QLatin1String(s));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE, DESCONTO, COD_VEN) "
                           "VALUES (10, 'CLIENTE COM DESCONTO', 'A', 'RS', 'J', '123', 10, 1)"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE, DESCONTO, COD_VEN) "
                           "VALUES (11, 'CLIENTE SEM DESCONTO', 'A', 'RS', 'J', '456', 0, 2)"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE) VALUES (12, 'INATIVO', 'I', 'RS', 'J', '789')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE) VALUES (13, 'PESSOA DE FORA', 'A', 'SC', 'F', '')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        gerencia->Usuario = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    TfrmVendasDigBDv40& abre()
    {
        form = std::make_unique<TfrmVendasDigBDv40>(contexto());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->btnIncluirClick();
        return *form;
    }
    static void escolhe(QComboBox* c, int codigo)
    {
        c->setCurrentIndex(c->findData(codigo));
        ASSERT_GE(c->currentIndex(), 0) << codigo;
    }
    // The header filled and checked: the items page is shown.
    void cabecalho(int natureza, int cliente)
    {
        TfrmVendasDigBDv40& f = *form;
        escolhe(f.edtNat, natureza);
        f.edtNatExit();
        escolhe(f.edtCliente, cliente);
        f.edtClienteExit();
        f.btnItensClick();
        ASSERT_EQ(f.pgcNota->currentWidget(), f.tabItens);
    }
    // The product in a new item, the quantity entered (the price taken from the table).
    void item(int produto)
    {
        TfrmVendasDigBDv40& f = *form;
        f.ADDItem();
        f.escolheProduto(produto);
        f.edtQtdEnter();
    }
    Decimal campo(const char* nome) { return form->tblItens.FieldByName(QLatin1String(nome)).AsDecimal(); }

    std::unique_ptr<TfrmVendasDigBDv40> form;
};

TEST_F(FormNota, TheHeaderCheckAndWhatTheCustomerBrings)
{
    TfrmVendasDigBDv40& f = abre();
    // Only active natures and customers are offered.
    EXPECT_EQ(f.edtNat->findData(5), -1);
    EXPECT_EQ(f.edtCliente->findData(12), -1);
    EXPECT_EQ(f.edtNat->count(), 5);
    EXPECT_FALSE(f.btnIncluir->isEnabled());
    // Every failing message, one after the other, and the header page stays.
    dialogs.expect(kNaturezaNaoInformada).accept();
    dialogs.expect(kClienteNaoInformado).accept();
    dialogs.expect(kVendedorNaoInformado).accept();
    f.btnItensClick();
    EXPECT_EQ(f.pgcNota->currentWidget(), f.tabCabecalho);
    EXPECT_EQ(dialogs.pending(), 0);

    // The customer: his salesperson and its commission, his discount.
    escolhe(f.edtCliente, 10);
    f.edtClienteExit();
    EXPECT_EQ(f.edtVendedor->currentData().toInt(), 1);
    EXPECT_EQ(f.edtComissao->text(), QStringLiteral("2,50"));
    EXPECT_EQ(f.lblDescontoCliente->text(), QStringLiteral("Cliente com desconto de: 10,00 %"));
    escolhe(f.edtCliente, 11);
    f.edtClienteExit();
    EXPECT_EQ(f.edtVendedor->currentData().toInt(), 2);
    EXPECT_EQ(f.edtComissao->text(), QStringLiteral("1,00"));
    EXPECT_TRUE(f.lblDescontoCliente->text().isEmpty());
    // Enter leaves the nature (its CFOP shown) for the customer.
    f.edtNat->setFocus();
    escolhe(f.edtNat, 1);
    QTest::keyClick(f.edtNat, Qt::Key_Return);
    EXPECT_EQ(f.lblCfopNat->text(), QStringLiteral("5.102"));
    EXPECT_EQ(QApplication::focusWidget(), f.edtCliente);
    f.btnItensClick();
    EXPECT_EQ(f.pgcNota->currentWidget(), f.tabItens);
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("COD_CLI")).AsInteger(), 11);
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("COD_VEN")).AsInteger(), 2);
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString(), QStringLiteral("S"));
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("NRO_TIT")).AsInteger(), 1);
    EXPECT_GE(f.tblNota.FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(), 0);
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("PERC_COM")).AsDecimal(), 1_dec);

    // The menu's registers open through the main window's menu door, and the lists come back
    // with what the invoice holds.
    QList<int> menus;
    uteis->chamaMenuPrincipal = [&](int menu, const QString&) {
        menus << menu;
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (6, 'AAA NOVA', '5.101', 'T')"));
    };
    f.actClientes->trigger();
    f.actProdutos->trigger();
    f.actNaturezas->trigger();
    uteis->chamaMenuPrincipal = nullptr;
    EXPECT_EQ(menus, (QList<int>{8, 1, 3}));
    EXPECT_EQ(f.edtNat->itemText(1), QStringLiteral("AAA NOVA")); // sorted by name again
    EXPECT_EQ(f.edtNat->currentData().toInt(), 1);
    EXPECT_EQ(f.edtCliente->currentData().toInt(), 11);
    EXPECT_GE(f.edtCfopItem->findData(6), 0);

    // A typed fiscal number the company stored already is refused.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_EMP) VALUES (1, 1, 123, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    f.chkDigitarNumero->setChecked(true);
    f.chkDigitarNumeroClick();
    EXPECT_FALSE(f.edtNroNota->isHidden());
    f.edtNroNota->setText(QStringLiteral("123"));
    dialogs.expect(kNumeroJaGravado).accept();
    EXPECT_FALSE(f.edtNroNotaExit());
    f.edtNroNota->setText(QStringLiteral("124"));
    EXPECT_TRUE(f.edtNroNotaExit());
}

TEST_F(FormNota, TheCustomersDeferralIsReadBack)
{
    ajuste(QStringLiteral("chkDifer_de_icms"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    ASSERT_TRUE(f.chkDiferimento->isVisibleTo(&f));
    struct Caso {
        int cliente;
        bool marcado;
        const char* percentual;
    };
    for (const Caso& c : {Caso{10, true, "3,00"}, Caso{11, false, "0,00"}, Caso{10, true, "3,00"}}) {
        escolhe(f.edtCliente, c.cliente);
        f.edtClienteExit();
        EXPECT_EQ(f.chkDiferimento->isChecked(), c.marcado) << c.cliente;
        EXPECT_EQ(f.edtPDiferimento->text(), QLatin1String(c.percentual)) << c.cliente;
    }
    // Left unticked, the percentage goes to 0.
    f.chkDiferimento->setChecked(false);
    f.chkDiferimentoExit();
    EXPECT_EQ(f.edtPDiferimento->text(), QStringLiteral("0"));
}

TEST_F(FormNota, TheFinalConsumerChoiceIsRememberedPerUser)
{
    ajuste(QStringLiteral("IndFinal_ADMIN"), QStringLiteral("Consumo"));
    TfrmVendasDigBDv40& f = abre();
    EXPECT_TRUE(f.rbConsumidor->isChecked());
    EXPECT_FALSE(f.cabecalhoTributos().revenda);
    gerencia->Usuario = QStringLiteral("OUTRO");
    f.btnCancelarNotaClick();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    TfrmVendasDigBDv40& g = abre();
    EXPECT_TRUE(g.rbRevenda->isChecked());
}

TEST_F(FormNota, ThePriceTablesTheirCaptionsAndFourDecimals)
{
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    struct Caso {
        int tabela;
        const char* rotulo;
        Decimal preco;
    };
    const Caso casos[] = {{1, "1 - Valor de venda", 9.99_dec},     {2, "2 - Valor de venda 2", 9.50_dec},
                          {3, "3 - Valor de venda mínimo", 9_dec}, {4, "4 - Valor original", 5_dec},
                          {5, "5 - Valor Compra", 6_dec},          {6, "6 - Valor Custo", 7_dec}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        f.escolheTabelaPreco(c.tabela);
        EXPECT_EQ(f.lblTabelaPreco->text(), QString::fromUtf8(c.rotulo));
        item(1);
        EXPECT_EQ(campo("VLR_UNI"), c.preco);
        EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("NRO_TAB")).AsString(), QString::number(c.tabela));
        f.btnCancelarItemClick();
    }
    // A customer's 10 % off 9.99.
    f.escolheTabelaPreco(1);
    escolhe(f.edtCliente, 10);
    f.edtClienteExit();
    item(1);
    EXPECT_EQ(campo("VLR_UNI"), 8.99_dec);
    EXPECT_EQ(f.edtVlrUni->text(), QStringLiteral("8,99"));
    f.btnCancelarItemClick();

    // With four decimals every table takes VLR_VEN_4; the names of the sale prices from the settings.
    ajuste(QStringLiteral("chk4casas"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtVenda1"), QStringLiteral("Varejo"));
    TfrmVendasDigBDv40& g = abre();
    EXPECT_EQ(g.lblTabelaPreco->text(), QStringLiteral("1 - Varejo"));
    cabecalho(1, 11);
    for (int t : {1, 4, 6}) {
        g.escolheTabelaPreco(t);
        item(1);
        EXPECT_EQ(campo("VLR_UNI"), Decimal::parse(QStringLiteral("9.9876"))) << t;
        EXPECT_EQ(g.edtVlrUni->text(), QStringLiteral("9,9876")) << t;
        g.btnCancelarItemClick();
    }
}

// A grid item found by its barcode: its name and id on the item, its own price on the sale
// tables (the product's on the purchase ones).
class FormNotaGrade : public FormNota {
protected:
    void antesDaBiblioteca() override { ajuste(QStringLiteral("chkGradePro"), QStringLiteral("SIM")); }
};

TEST_F(FormNotaGrade, AGridItemTakesItsOwnPrice)
{
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, COD_BAR, VLR_GRADE, ID_GRADE) VALUES (1, 'AZUL P', '2000000000011', 12.5, 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    f.edtCodBarras->setFocus();
    QTest::keyClicks(f.edtCodBarras, QStringLiteral("2000000000011"));
    QTest::keyClick(f.edtCodBarras, Qt::Key_Return);
    ASSERT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), 1);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("Grade")).AsString(), QStringLiteral("AZUL P"));
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("id_grade")).AsInteger(), 7);
    EXPECT_EQ(campo("VLR_UNI"), 12.5_dec);
    f.btnCancelarItemClick();
    f.escolheTabelaPreco(4);
    f.edtCodBarras->setFocus();
    QTest::keyClicks(f.edtCodBarras, QStringLiteral("2000000000011"));
    QTest::keyClick(f.edtCodBarras, Qt::Key_Return);
    EXPECT_EQ(campo("VLR_UNI"), 5_dec);
}

TEST_F(FormNota, ATypedTotalACentOffIsKeptTwoCentsRecomputeThePrice)
{
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    struct Caso {
        const char* caso;
        const char* qtd;
        const char* preco;
        const char* total;
        Decimal unit;
        Decimal sub;
    };
    const Caso casos[] = {
        {"typed as computed", "3", "10,00", "30,00", 10_dec, 30_dec},
        {"a cent above stays", "3", "10,00", "30,01", 10_dec, 30.01_dec},
        {"a cent below stays", "3", "10,00", "29,99", 10_dec, 29.99_dec},
        {"two cents recompute", "3", "10,00", "30,02", Decimal::parse(QStringLiteral("10.0067")), 30.02_dec},
        {"no price: total over quantity", "3", "0", "10,00", Decimal::parse(QStringLiteral("3.3333")), 10_dec},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        item(2);
        f.edtDesconto->setText(QStringLiteral("5"));
        f.edtQtd->setText(QLatin1String(c.qtd));
        ASSERT_TRUE(f.edtQtdExit());
        f.edtVlrUni->setText(QLatin1String(c.preco));
        ASSERT_TRUE(f.edtVlrUniExit());
        f.edtDesconto->setText(QStringLiteral("0"));
        f.edtSubTotEnter();
        f.edtSubTot->setText(QLatin1String(c.total));
        ASSERT_TRUE(f.edtSubTotExit());
        EXPECT_EQ(campo("VLR_UNI"), c.unit);
        EXPECT_EQ(campo("SUB_TOT"), c.sub);
        f.btnCancelarItemClick();
    }
    // The discount is part of the computed total, and goes when the price is recomputed.
    item(2);
    f.edtQtd->setText(QStringLiteral("2"));
    ASSERT_TRUE(f.edtQtdExit());
    f.edtDesconto->setText(QStringLiteral("10"));
    f.edtSubTotEnter();
    EXPECT_EQ(f.edtSubTot->text(), QStringLiteral("18,00"));
    f.edtSubTot->setText(QStringLiteral("19,00"));
    ASSERT_TRUE(f.edtSubTotExit());
    EXPECT_EQ(campo("VLR_UNI"), 9.5_dec);
    EXPECT_EQ(campo("P_DESC"), 0_dec);
}

TEST_F(FormNota, BadInputInTheItemLineKeepsTheField)
{
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    item(2);
    // What the number fields do not take is never typed.
    struct Digitado {
        QLineEdit* edit;
        const char* texto;
        const char* fica;
    };
    for (const Digitado& d : {Digitado{f.edtQtd, "abc", ""}, Digitado{f.edtQtd, "-1", "-1"}, Digitado{f.edtQtd, "1,2,3", "1,23"},
                              Digitado{f.edtCodReduzido, "12x", "12"}, Digitado{f.edtPIpi, "1e5", "15"}, Digitado{f.edtVlrUni, "-2,5", "-2,5"}}) {
        d.edit->clear();
        d.edit->setFocus();
        QTest::keyClicks(d.edit, QLatin1String(d.texto));
        EXPECT_EQ(d.edit->text(), QLatin1String(d.fica)) << d.edit->objectName().toStdString() << " " << d.texto;
    }
    // The header's boxes the same way.
    struct Cabecalho {
        QLineEdit* edit;
        const char* texto;
        const char* fica;
    };
    for (const Cabecalho& d : {Cabecalho{f.edtComissao, "2,5%", "2,5"}, Cabecalho{f.edtComissao, "-3", "-3"}, Cabecalho{f.edtPDiferimento, "x33", "33"},
                               Cabecalho{f.edtPedido, "123456789012345", "12345678901"}, Cabecalho{f.edtPedido, "12-3", "123"},
                               Cabecalho{f.edtNroNota, "9a9", "99"}, Cabecalho{f.edtIndiceBcIcms, "1,5,0", "1,50"},
                               Cabecalho{f.edtResponsavel, "NOME MUITO COMPRIDO DE RESPONSAVEL PELO PEDIDO", "NOME MUITO COMPRIDO DE RESPONS"}}) {
        d.edit->clear();
        d.edit->setFocus();
        QTest::keyClicks(d.edit, QString::fromUtf8(d.texto));
        EXPECT_EQ(d.edit->text(), QString::fromUtf8(d.fica)) << d.edit->objectName().toStdString() << " " << d.texto;
    }
    f.pgcNota->setCurrentWidget(f.tabItens);
    // Values typed that the line refuses: the field keeps the focus.
    struct Recusado {
        QLineEdit* edit;
        const char* texto;
        bool (TfrmVendasDigBDv40::*sai)();
    };
    for (const Recusado& r : {Recusado{f.edtQtd, "0", &TfrmVendasDigBDv40::edtQtdExit}, Recusado{f.edtQtd, "", &TfrmVendasDigBDv40::edtQtdExit},
                              Recusado{f.edtVlrUni, "-1", &TfrmVendasDigBDv40::edtVlrUniExit},
                              Recusado{f.edtSubTot, "0", &TfrmVendasDigBDv40::edtSubTotExit},
                              Recusado{f.edtSubTot, "", &TfrmVendasDigBDv40::edtSubTotExit}}) {
        r.edit->setText(QLatin1String(r.texto));
        EXPECT_FALSE((f.*r.sai)()) << r.edit->objectName().toStdString() << " '" << r.texto << "'";
    }
    // Enter on a refused quantity stays there.
    f.edtQtd->setFocus();
    f.edtQtd->setText(QStringLiteral("0"));
    QTest::keyClick(f.edtQtd, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtQtd);
    // A quantity, rate or discount below 0 stays as typed and is refused by name where it is
    // left, never made positive.
    for (const auto& [edit, rotulo, texto] : {std::tuple{f.edtQtd, "Quantidade", "-20"}, std::tuple{f.edtQtd, "Quantidade", "-10"},
                                             std::tuple{f.edtQtd, "Quantidade", "-5"}, std::tuple{f.edtPIcms, "% ICMS", "-18"},
                                             std::tuple{f.edtPIpi, "% IPI", "-5"}}) {
        SCOPED_TRACE(texto);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(texto));
        EXPECT_EQ(edit->text(), QLatin1String(texto));
        dialogs.expect(QString::fromUtf8("O campo \"%1\" não aceita valor negativo: \"%2\".").arg(QString::fromUtf8(rotulo), QLatin1String(texto))).accept();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), QLatin1String(texto));
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// Every box of the header, the item line and the closing page with the table of bad input
// (emoji, letters outside the databases' set, 10,000 characters, quotes, a paste of 70,000
// bytes, typed and pasted): none stays, none is cut without a word naming the box, and no
// message holds the engine's words. A rate below 0 in the header is refused by name.
TEST_F(FormNota, BadInputInEveryBoxIsRefusedAndSaid)
{
    TfrmVendasDigBDv40& f = abre();
    const vk::test::ResultadoCaixas cabecalhoRuim = vk::test::colaEmTodas(f);
    EXPECT_GE(cabecalhoRuim.caixas, 1); // the text boxes (the number boxes are tried by the tables above)
    EXPECT_TRUE(cabecalhoRuim.falhas.isEmpty()) << cabecalhoRuim.falhas.join(QLatin1Char('\n')).toStdString();
    for (QLineEdit* e : {f.edtComissao, f.edtPDiferimento, f.edtIndiceBcIcms, f.edtPedido, f.edtNroNota}) e->clear();
    f.edtResponsavel->clear();
    escolhe(f.edtNat, 1);
    f.edtNatExit();
    escolhe(f.edtCliente, 11);
    f.edtClienteExit();
    f.edtComissao->setText(QStringLiteral("-3"));
    dialogs.expect(QString::fromUtf8("não aceita valor negativo: \"-3\".")).accept();
    f.btnItensClick();
    EXPECT_NE(f.pgcNota->currentWidget(), f.tabItens);
    f.edtComissao->clear();
    f.btnItensClick();
    ASSERT_EQ(f.pgcNota->currentWidget(), f.tabItens);
    item(2);
    const vk::test::ResultadoCaixas itemRuim = vk::test::colaEmTodas(f);
    EXPECT_GE(itemRuim.caixas, 5);
    EXPECT_TRUE(itemRuim.falhas.isEmpty()) << itemRuim.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(FormNota, TheStockQuestionAndItsPasswordFailClosed)
{
    ajuste(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkSenhaEstoqueVenda"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaEstoque"), configGeral->Trata_senha(QStringLiteral("abc"), QStringLiteral("E")));
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    // Within the stock: no question.
    item(1);
    f.edtQtd->setText(QStringLiteral("5"));
    EXPECT_TRUE(f.edtQtdExit());
    // Above it, "no" cancels the item.
    f.edtQtd->setText(QStringLiteral("6"));
    dialogs.expect(kEstoqueNaoDisponivel).click(QString::fromUtf8("Não"));
    EXPECT_FALSE(f.edtQtdExit());
    // The barcode field has the focus: a new, empty item begins there.
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), 0);
    EXPECT_EQ(f.tblItens.RecordCount(), 0);
    EXPECT_TRUE(f.edtCodReduzido->text().isEmpty());
    f.btnCancelarItemClick();
    // "Yes" takes the password: cancelled, the quantity is refused; given, it goes on.
    item(1);
    f.edtQtd->setText(QStringLiteral("6"));
    dialogs.expect(kEstoqueNaoDisponivel).click(QStringLiteral("Sim"));
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(f.edtQtdExit());
    EXPECT_TRUE(f.itemEmEdicao());
    dialogs.expect(kEstoqueNaoDisponivel).click(QStringLiteral("Sim"));
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).fill(QStringLiteral("edtSenha1"), QStringLiteral("abc")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(f.edtQtdExit());
    // A stored password that does not decipher lets no answer pass.
    ajuste(QStringLiteral("edtSenhaEstoque"), QStringLiteral("~~naoabre"));
    dialogs.expect(kEstoqueNaoDisponivel).click(QStringLiteral("Sim"));
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).fill(QStringLiteral("edtSenha1"), QStringLiteral("abc")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(f.edtQtdExit());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(FormNota, TabDoesNotSearchEnterDoesAndARepeatedProductWarns)
{
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    f.edtCodReduzido->setFocus();
    ASSERT_TRUE(f.itemEmEdicao());
    QTest::keyClicks(f.edtCodReduzido, QStringLiteral("2"));
    QTest::keyClick(f.edtCodReduzido, Qt::Key_Tab);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), 0);
    f.edtCodReduzido->setFocus();
    QTest::keyClicks(f.edtCodReduzido, QStringLiteral("2"));
    QTest::keyClick(f.edtCodReduzido, Qt::Key_Return);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f.edtQtd);
    EXPECT_EQ(campo("VLR_UNI"), 10_dec); // entering the quantity took the price
    // Enter from field to field up to the IPI, which posts the item.
    f.edtQtd->setText(QStringLiteral("2"));
    QWidget* antes = nullptr;
    for (int n = 0; n < 30 && QApplication::focusWidget() != f.edtCodBarras && QApplication::focusWidget() != antes; ++n) {
        antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), f.edtCodBarras);
    ASSERT_EQ(f.tblItens.RecordCount(), 1); // posted; a new one is being typed
    EXPECT_TRUE(f.itemEmEdicao());
    f.btnCancelarItemClick();
    ASSERT_EQ(f.tblItens.RecordCount(), 1);
    EXPECT_EQ(campo("SUB_TOT"), 20_dec);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("TIPO_ITEM")).AsString(), QStringLiteral("N"));
    // A posted item changed in the line: it goes into edit, its total follows, and posting it
    // comes back to the quantity.
    EXPECT_EQ(f.edtQtd->text(), QStringLiteral("2,000"));
    f.edtQtd->setFocus();
    f.edtQtd->setText(QStringLiteral("3"));
    QTest::keyClick(f.edtQtd, Qt::Key_Return);
    EXPECT_TRUE(f.itemEmEdicao());
    for (int n = 0; n < 30 && QApplication::focusWidget() != f.edtQtd; ++n) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtQtd);
    EXPECT_FALSE(f.itemEmEdicao());
    ASSERT_EQ(f.tblItens.RecordCount(), 1);
    EXPECT_EQ(campo("SUB_TOT"), 30_dec);
    EXPECT_EQ(campo("VLR_UNI"), 10_dec);
    // The barcode: found at once. The same product again: a warning, and still a new item.
    f.edtCodBarras->setFocus();
    QTest::keyClicks(f.edtCodBarras, QStringLiteral("7891000200207"));
    dialogs.expect(kProdutoJaLancado).accept();
    QTest::keyClick(f.edtCodBarras, Qt::Key_Return);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), 2);
    EXPECT_TRUE(f.itemEmEdicao());
    EXPECT_EQ(f.edtCodBarras->text(), QStringLiteral("7891000200207"));
    // A code no product has: "not found", then the search (nothing chosen clears the code).
    f.btnCancelarItemClick();
    f.edtCodReduzido->setFocus();
    QTest::keyClicks(f.edtCodReduzido, QStringLiteral("99"));
    dialogs.expect(kProdutoNaoLocalizado).accept();
    dialogs.reject();
    QTest::keyClick(f.edtCodReduzido, Qt::Key_Return);
    EXPECT_TRUE(f.edtCodReduzido->text().isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
    // Deleting asks with the code and the name.
    f.btnCancelarItemClick();
    f.tblItens.First();
    dialogs.expect(perguntaEliminarItem(2, QStringLiteral("FEIJAO"))).click(QStringLiteral("Sim"));
    f.btnEliminarItemClick();
    EXPECT_EQ(f.tblItens.RecordCount(), 0);
}

TEST_F(FormNota, TheNaturesCfopAndTheItemsCfop)
{
    ajuste(QStringLiteral("chkAlerta"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkNatOpe"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    // Inside the state the product names its nature (CFOP_EST 4).
    item(1);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("cfop")).AsString(), QStringLiteral("5.405"));
    f.edtQtd->setText(QStringLiteral("1"));
    f.edtSubTotEnter();
    f.edtIpiExit();
    item(2);
    f.edtSubTotEnter();
    f.edtIpiExit();
    ASSERT_EQ(f.tblItens.RecordCount(), 2);
    f.btnCancelarItemClick();
    // Two items added within the same second still have their own identity.
    f.tblItens.First();
    const int primeiro = f.tblItens.FieldByName(QStringLiteral("control")).AsInteger();
    f.tblItens.Next();
    EXPECT_NE(f.tblItens.FieldByName(QStringLiteral("control")).AsInteger(), primeiro);
    // Outside the state: no Cfop_Fora, the header's CFOP.
    escolhe(f.edtNat, 3);
    f.edtNatExit();
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString(), QStringLiteral("S"));
    QStringList cfops;
    for (f.tblItens.First(); !f.tblItens.Eof(); f.tblItens.Next())
        cfops << f.tblItens.FieldByName(QStringLiteral("cfop")).AsString() + QLatin1Char('/') + f.tblItens.FieldByName(QStringLiteral("cod_cfop")).AsString();
    EXPECT_EQ(cfops, (QStringList{QStringLiteral("6.102/3"), QStringLiteral("6.102/3")}));
    // The item CFOP list holds the natures of the header's first digit.
    EXPECT_GE(f.edtCfopItem->findData(3), 0);
    EXPECT_EQ(f.edtCfopItem->findData(1), -1);
    // An entry CFOP: the warning and TIPO_NOTA "E"; an item whose CFOP was set explicitly keeps it.
    f.tblItens.First();
    f.tblItens.Edit();
    f.tblItens.FieldByName(QStringLiteral("cfop_ok")).setValue(true);
    f.tblItens.Post();
    escolhe(f.edtNat, 2);
    dialogs.expect(kAvisoCfopEntrada).accept();
    f.edtNatExit();
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString(), QStringLiteral("E"));
    f.tblItens.First();
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("cfop")).AsString(), QStringLiteral("6.102"));
    f.tblItens.Next();
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("cfop")).AsString(), QStringLiteral("1.102"));
}

TEST_F(FormNota, TheDifalGroupFollowsTheNatureAndTheCustomer)
{
    ajuste(QStringLiteral("chkLerFCP"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    struct Caso {
        int natureza, cliente;
        bool difal;
    };
    for (const Caso& c : {Caso{3, 13, true}, Caso{1, 13, false}, Caso{3, 11, false}}) {
        escolhe(f.edtNat, c.natureza);
        f.edtNatExit();
        escolhe(f.edtCliente, c.cliente);
        f.edtClienteExit();
        EXPECT_EQ(f.cabecalhoTributos().difalMostrado, c.difal) << c.natureza << " " << c.cliente;
        // The item's FCP field shows only without DIFAL.
        EXPECT_EQ(f.edtFcp->isHidden(), c.difal) << c.natureza << " " << c.cliente;
    }
}

TEST_F(FormNota, APostedItemCarriesItsTaxes)
{
    regime(3);
    TfrmVendasDigBDv40& f = abre();
    ASSERT_FALSE(f.simplesNacional());
    EXPECT_EQ(f.lblBaseIcms->text(), QStringLiteral("% Base de ICMS"));
    cabecalho(1, 11);
    item(2);
    f.edtQtd->setText(QStringLiteral("10"));
    ASSERT_TRUE(f.edtQtdExit());
    f.edtSubTotEnter();
    EXPECT_EQ(campo("SUB_TOT"), 100_dec);
    f.edtCst->setText(QStringLiteral("010"));
    f.edtcstcompra_Exit();
    EXPECT_TRUE(f.edtMva->isVisibleTo(&f));
    f.edtIpiExit();
    ASSERT_EQ(f.tblItens.RecordCount(), 1);
    f.btnCancelarItemClick();
    f.tblItens.First();
    EXPECT_EQ(campo("BASE_ICMS"), 100_dec);
    EXPECT_EQ(campo("VLR_ICMS"), 18_dec);
    EXPECT_EQ(campo("base_icms_st"), 140_dec);
    EXPECT_EQ(campo("vlr_icms_st"), 7.20_dec);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("cst")).AsString(), QStringLiteral("010"));
    // CST 40 zeroes the rates and hides the ICMS field.
    dialogs.expect(kProdutoJaLancado).accept();
    item(2);
    f.edtCst->setText(QStringLiteral("040"));
    f.edtcstcompra_Exit();
    EXPECT_EQ(campo("P_ICMS"), 0_dec);
    EXPECT_FALSE(f.edtPIcms->isVisibleTo(&f));
    EXPECT_FALSE(f.edtMva->isVisibleTo(&f));
    // F6: the item prints only its complement (its service code 1), shown as "F6 - ATIVO".
    f.edtQtd->setFocus();
    QTest::keyClick(f.edtQtd, Qt::Key_F6);
    EXPECT_FALSE(f.lblF6->isHidden());
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_SER")).AsInteger(), 1);
    QTest::keyClick(f.edtQtd, Qt::Key_F6);
    EXPECT_TRUE(f.lblF6->isHidden());
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("COD_SER")).AsInteger(), 0);
}

TEST_F(FormNota, ClosingWithAnInvoiceBeingTypedAsks)
{
    TfrmVendasDigBDv40& f = abre();
    EXPECT_TRUE(uteis->matrizNomes().contains(QStringLiteral("frmvendasdigbdv40.COD_CLI")));
    cabecalho(1, 11);
    item(2);
    // "Fechar a Janela": no keeps the invoice.
    dialogs.expect(QString::fromUtf8("Você está cancelando a digitação da nota fiscal")).click(QStringLiteral("Cancela"));
    f.btnSairClick();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.notaEmDigitacao());
    // Escape and the window's X ask the same.
    dialogs.expect(QString::fromUtf8("Você está cancelando a digitação da nota fiscal")).click(QStringLiteral("Cancela"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    dialogs.expect(QString::fromUtf8("Você está cancelando a digitação da nota fiscal")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    // Yes: closed with OK, nothing stored.
    dialogs.expect(QString::fromUtf8("Você está cancelando a digitação da nota fiscal")).click(QStringLiteral("Confirma"));
    f.btnSairClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.NroVenGravado, 0);
    // The window's quick-access fields go with it.
    for (const QString& n : uteis->matrizNomes()) EXPECT_FALSE(n.startsWith(QLatin1String("frmvendasdigbdv40."))) << n.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_NOTA")).toInt(), 0);
    // Without an invoice being typed nothing is asked.
    form = std::make_unique<TfrmVendasDigBDv40>(contexto());
    form->show();
    form->btnSairClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

// ---- the closing page and the store ----

class FormNotaFechamento : public FormNota {
protected:
    void SetUp() override
    {
        FormNota::SetUp();
        if (HasFatalFailure()) return;
        clientes = std::make_unique<TdtmClientes>(); // the customer's credit check
    }
    void TearDown() override
    {
        form.reset();
        clientes.reset();
        FormNota::TearDown();
    }
    std::unique_ptr<TdtmClientes> clientes;
    // One item of 10 x 10.00 with CST 010 (ST 7.20): total 107.20; the closing page open.
    TfrmVendasDigBDv40& notaNoFechamento()
    {
        regime(3);
        TfrmVendasDigBDv40& f = abre();
        cabecalho(1, 11);
        item(2);
        f.edtQtd->setText(QStringLiteral("10"));
        EXPECT_TRUE(f.edtQtdExit());
        f.edtSubTotEnter();
        f.edtIpiExit();
        f.btnTotaisClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
        EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal(), 107.20_dec);
        EXPECT_TRUE(f.btnConfirmar->isEnabled());
        f.pgcFechamento->setCurrentIndex(4);
        return f;
    }
};

TEST_F(FormNotaFechamento, StoresAnInstalmentInvoiceAndCloses)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    EXPECT_TRUE(f.lblTotais->text().contains(QStringLiteral("107,20"))) << f.lblTotais->text().toStdString();
    f.rdAPrazo->click();
    EXPECT_TRUE(f.pnlParcelas->isVisibleTo(&f));
    EXPECT_FALSE(f.pnlCheques->isVisibleTo(&f));
    f.edtParcelas->setText(QStringLiteral("2"));
    f.edtPeriodicidade->setText(QStringLiteral("30"));
    f.btnGerarParcelasClick();
    ASSERT_EQ(f.tblParcelas.RecordCount(), 2);
    f.tblParcelas.First();
    EXPECT_EQ(f.tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal(), 53.60_dec);
    f.btnConfirma1Click();
    EXPECT_GT(f.NroVenGravado, 0);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)) || '|' || NROTITULO FROM NOTA_FISCAL")).toString(),
              QStringLiteral("107.20|VENDA A PRAZO"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE TIPO_OP = 'NF'")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(CAST(QTD_EST AS NUMERIC(15,3)) AS VARCHAR(24)) || GRAVA_ESTOQUE FROM MERCADORIAS, NOTA_FISCAL WHERE COD_RED = 2")).toString(), QStringLiteral("90.000T"));
}

// A customer whose register name (60) is longer than the invoice's column (50): before the store
// the clerk is told which name is stored and as what; No keeps the invoice in the form, Yes
// stores exactly the name told.
TEST_F(FormNotaFechamento, ALongCustomerNameIsToldBeforeTheStore)
{
    const QString nome = QStringLiteral("CLIENTE SEM DESCONTO COMERCIO DE FERRAGENS E TINTAS LTDA"); // 56
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 11"), {{QStringLiteral("n"), nome}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmVendasDigBDv40& f = notaNoFechamento();
    const QString curto = nome.left(50);
    const QString aviso = QString::fromUtf8("O nome do cliente \"%1\" tem 56 caracteres e a nota guarda até 50: será gravado como \"%2\".").arg(nome, curto);
    dialogs.expect(aviso).reject();
    f.btnConfirma1Click();
    EXPECT_EQ(f.NroVenGravado, 0);
    EXPECT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    dialogs.expect(aviso).accept();
    f.btnConfirma1Click();
    EXPECT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")).toString(), curto);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Every box of the closing pages (taxes, carrier, notes, payment) with the table of bad input.
TEST_F(FormNotaFechamento, BadInputInEveryClosingBoxIsRefusedAndSaid)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    int caixas = 0;
    for (int p = 0; p < f.pgcFechamento->count(); ++p) {
        SCOPED_TRACE(f.pgcFechamento->tabText(p).toStdString());
        f.pgcFechamento->setCurrentIndex(p);
        const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(f);
        caixas += r.caixas;
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GE(caixas, 5);
}

// The closing page opens on "Cálculo do imposto", which shows the note's tax figures.
TEST_F(FormNotaFechamento, TheTaxTabShowsTheNotesFigures)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    f.pgcFechamento->setCurrentIndex(0);
    ASSERT_EQ(f.pgcFechamento->tabText(0), QString::fromUtf8("Cálculo do imposto"));
    const auto figura = [&](const char* coluna) {
        auto* e = f.pgcFechamento->widget(0)->findChild<QLineEdit*>(QStringLiteral("edtCalc_") + QLatin1String(coluna));
        return e && e->isVisibleTo(&f) ? e->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(figura("VLR_PRO"), QStringLiteral("100,00"));
    EXPECT_EQ(figura("VLR_ICMS_S"), QStringLiteral("7,20"));
    EXPECT_EQ(figura("VLR_TOTAL"), QStringLiteral("107,20"));
    EXPECT_EQ(figura("VLR_FRE"), QStringLiteral("0,00"));
    EXPECT_EQ(figura("VLR_DES"), QStringLiteral("0,00"));
}

// A refused commit: the reason shown, nothing stored, the form open with the invoice; the next
// confirmation stores it.
TEST_F(FormNotaFechamento, ARefusedStoreKeepsTheInvoiceInTheForm)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    dialogs.expect(QString::fromUtf8("Transação não efetuada")).accept();
    f.btnConfirma1Click();
    EXPECT_EQ(f.NroVenGravado, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.tblItens.RecordCount(), 1);
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    f.btnConfirma1Click();
    EXPECT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 1);
}

// Bad input in the instalment boxes: a message, no instalments.
TEST_F(FormNotaFechamento, BadInputInTheInstalmentBoxes)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    f.rdAPrazo->click();
    struct Caso {
        const char *parcelas, *periodo, *entrada, *mensagem;
    } casos[] = {
        {"", "30", "", "Número de parcelas não informado"},
        {"abc", "30", "", "Número de parcelas não informado"},
        {"-2", "30", "", "Número de parcelas não informado"},
        {"0", "30", "", "Número de parcelas não informado"},
        {"2'; DROP TABLE NOTA_FISCAL", "30", "", "Número de parcelas não informado"},
        {"99999", "30", "", "Número de parcelas inválido."},
        {"2", "x", "", "Período de dias não informado."},
        {"2", "-30", "", "Período de dias não informado."},
        {"2", "30", "abc", "Valor de entrada inválido."},
        {"2", "30", "-5", "Valor de entrada inválido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parcelas + std::string(" ") + c.periodo + " " + c.entrada);
        f.tblParcelas.EmptyDataSet();
        f.edtParcelas->setText(QString::fromUtf8(c.parcelas));
        f.edtPeriodicidade->setText(QLatin1String(c.periodo));
        f.edtEntrada->setText(QLatin1String(c.entrada));
        dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        f.btnGerarParcelasClick();
        EXPECT_EQ(f.tblParcelas.RecordCount(), 0);
    }
    // Enter moves on; leaving the down payment goes back to "Parcelas:".
    f.edtParcelas->setFocus();
    QTest::keyClick(f.edtParcelas, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.edtParcelas);
    f.edtEntrada->setFocus();
    QTest::keyClick(f.edtEntrada, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtParcelas);
    // Confirming without instalments is refused.
    f.edtParcelas->setText(QStringLiteral("2"));
    f.edtPeriodicidade->setText(QStringLiteral("30"));
    f.edtEntrada->clear();
    dialogs.expect(QString::fromUtf8("As parcelas não foram geradas")).accept();
    f.btnConfirma1Click();
    EXPECT_EQ(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
}

TEST_F(FormNotaFechamento, TheExtraCashFormIsOfferedByItsName)
{
    TfrmVendasDigBDv40& f = notaNoFechamento();
    EXPECT_FALSE(f.rdExtra->isVisibleTo(&f)); // "Outros": not offered
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral("TICKET"));
    f.btnTotaisClick(); // back to the items
    f.btnTotaisClick();
    EXPECT_TRUE(f.rdExtra->isVisibleTo(&f));
    f.rdExtra->click();
    f.btnConfirma1Click();
    ASSERT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT NROTITULO FROM NOTA_FISCAL")).toString(), QStringLiteral("TICKET"));
}

// An interstate sale to a final consumer: the totals run proposes the DIFAL rates from the
// state-pair table (the company's state to the customer's, the customer's to itself) and keeps
// a typed rate where the table has none; rates the document cannot carry are refused at the
// confirmation; the stored invoice carries them. The tax tab's picture at 1366x768.
TEST_F(FormNotaFechamento, TheDifalRatesOfAConsumerOfAnotherState)
{
    regime(3);
    // RS to SC 12 %; no row of SC itself: its rate is typed.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoIcms_x_Uf"), QStringLiteral("UF;RS;SC\r\nRS;17;12"));
    ajuste(QStringLiteral("Aliq_FCP"), QStringLiteral("100"));
    TfrmVendasDigBDv40& f = abre();
    EXPECT_EQ(f.edtAliqFcp->text(), QStringLiteral("1,00"));
    escolhe(f.edtNat, 3);
    f.edtNatExit();
    escolhe(f.edtCliente, 13);
    f.edtClienteExit();
    escolhe(f.edtVendedor, 1);
    f.edtVendedorExit();
    f.btnItensClick();
    ASSERT_EQ(f.pgcNota->currentWidget(), f.tabItens);
    item(2);
    f.edtQtd->setText(QStringLiteral("10"));
    EXPECT_TRUE(f.edtQtdExit());
    f.edtSubTotEnter();
    f.edtIpiExit();
    f.btnTotaisClick();
    ASSERT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
    f.pgcFechamento->setCurrentIndex(0);
    EXPECT_TRUE(f.pnlDifal->isVisibleTo(&f));
    EXPECT_EQ(f.edtIcmsInter->text(), QStringLiteral("12,00"));
    EXPECT_EQ(f.edtIcmsUfDest->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.edtAliqFcp->text(), QStringLiteral("1,00"));
    // Typed where the table has no rate, and kept by the next totals run.
    f.edtIcmsUfDest->setText(QStringLiteral("17"));
    f.btnTotaisClick();
    f.btnTotaisClick();
    EXPECT_EQ(f.edtIcmsUfDest->text(), QStringLiteral("17,00"));
    EXPECT_EQ(f.edtIcmsInter->text(), QStringLiteral("12,00"));
    f.pgcFechamento->setCurrentIndex(0);
    f.resize(1366, 768);
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(f.grab().save(pasta + QStringLiteral("/frmVendasDigBDv40_difal.png")));
    for (QLineEdit* e : {f.edtIcmsInter, f.edtIcmsUfDest, f.edtAliqFcp})
        EXPECT_TRUE(f.rect().contains(QRect(e->mapTo(&f, QPoint(0, 0)), e->size()))) << e->objectName().toStdString();

    // Bad input: letters never enter, a minus sign stays to be refused; rates the document
    // cannot carry are told and nothing is stored.
    const QString fcp = f.edtAliqFcp->text();
    f.edtAliqFcp->clear();
    QTest::keyClicks(f.edtAliqFcp, QStringLiteral("a-b"));
    EXPECT_EQ(f.edtAliqFcp->text(), QStringLiteral("-"));
    f.edtAliqFcp->setText(fcp);
    const struct {
        QLineEdit* campo;
        const char *digitado, *mensagem;
    } ruins[] = {
        {f.edtIcmsInter, "17", "% ICMS para fora do estado deve ser 4, 7 ou 12 %"},
        {f.edtIcmsInter, "", "% ICMS para fora do estado deve ser 4, 7 ou 12 %"},
        {f.edtIcmsUfDest, "0", "% ICMS do estado de destino não informado."},
        {f.edtIcmsUfDest, "120", "% ICMS do estado de destino acima de 100 %."},
        {f.edtAliqFcp, "150", "Fundo de combate a pobreza deve estar entre 0 e 100 %."},
        {f.edtAliqFcp, "-2", "Fundo de combate a pobreza deve estar entre 0 e 100 %."},
        {f.edtAliqFcp, "1,2,3", "Alíquota do DIFAL inválida."},
    };
    f.pgcFechamento->setCurrentIndex(4);
    f.rdAVista->click();
    for (const auto& r : ruins) {
        SCOPED_TRACE(r.campo->objectName().toStdString() + " <- " + r.digitado);
        const QString antes = r.campo->text();
        r.campo->setText(QString::fromUtf8(r.digitado));
        dialogs.expect(QString::fromUtf8(r.mensagem)).accept();
        f.btnConfirma1Click();
        EXPECT_EQ(f.NroVenGravado, 0);
        EXPECT_EQ(f.pgcFechamento->currentIndex(), 0);
        r.campo->setText(antes);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    f.edtAliqFcp->setText(QStringLiteral("2"));
    f.btnConfirma1Click();
    ASSERT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT E_NOTA_DIFAL FROM NOTA_FISCAL")).toString(), QStringLiteral("T"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(ICMS_INTER AS VARCHAR(10)), CAST(ICMS_UF_DEST AS VARCHAR(10)), CAST(ALIQ_FCP AS VARCHAR(10)) FROM ITENS_NOTA")),
              QStringList({QStringLiteral("12.00|17.00|2.00")}));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Aliq_FCP")), QStringLiteral("200"));
}

// The deferral note: the first text with the deferred amount, the percentage as typed and the
// amount before deferral, then the second text, before what the user typed, which stays; a
// second run replaces its own note, and without deferral the note goes.
TEST_F(FormNotaFechamento, TheDeferralNoteKeepsWhatWasTyped)
{
    regime(3);
    ajuste(QStringLiteral("chkDifer_de_icms"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtMsnDif1_1"), QString::fromUtf8("ICMS diferido parcialmente conforme o regulamento,"));
    ajuste(QStringLiteral("edtMsnDif2_1"), QStringLiteral("Decreto 123/2026."));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, IPI, BASE_ICMS) VALUES (2, '051', 18, 12, 0, 100)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, PRO_ATIVO, "
                       "TEM_GRADE) VALUES (3, '7891000300301', 'MILHO EM GRAO', 'UN', 10, 100, 2, 0, 0, 'T', 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    f.chkDiferimento->setChecked(true);
    f.edtPDiferimento->setText(QStringLiteral("33,33"));
    item(3);
    f.edtQtd->setText(QStringLiteral("10"));
    EXPECT_TRUE(f.edtQtdExit());
    f.edtSubTotEnter();
    f.edtIpiExit();
    f.memoObs->setPlainText(QStringLiteral("ENTREGAR NA DOCA 3"));
    // ICMS 18 % of 100,00 = 18,00; 66,67 % of it stays: 12,00; 6,00 deferred.
    const QString nota = QString::fromUtf8("ICMS diferido parcialmente conforme o regulamento, valor de R$ 6,00 ( 33,33 % de R$ 18,00 )\n"
                                           "Decreto 123/2026.\n");
    f.btnTotaisClick();
    EXPECT_EQ(f.memoObs->toPlainText(), nota + QStringLiteral("ENTREGAR NA DOCA 3"));
    f.btnTotaisClick();
    f.btnTotaisClick();
    EXPECT_EQ(f.memoObs->toPlainText(), nota + QStringLiteral("ENTREGAR NA DOCA 3"));
    f.chkDiferimento->setChecked(false);
    f.btnTotaisClick();
    f.btnTotaisClick();
    EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("ENTREGAR NA DOCA 3"));
}

TEST_F(FormNotaFechamento, NoItemsKeepsTheClosingPageShut)
{
    TfrmVendasDigBDv40& f = abre();
    cabecalho(1, 11);
    dialogs.expect(QStringLiteral("Nenhum item foi digitado")).accept();
    f.btnTotaisClick();
    EXPECT_FALSE(f.pgcNota->isTabVisible(f.pgcNota->indexOf(f.tabFechamento)));
    EXPECT_FALSE(f.btnConfirmar->isEnabled());
}
