/*
 * Opens the order window over seeded data and works it through key presses, the way a person at
 * the counter would. A test calls abre() first, then le() for each product and fecha() to go
 * through payment. Both le() and fecha() use the window that abre() keeps in the fixture, so they
 * must not run before it. Answers to dialogs are queued ahead of the key that opens them, because
 * that key press does not return until the dialogs it raised are done.
 */
#pragma once
// An order counter on the test's databases: the business library with its dialogs, three
// products, a salesperson and the payment forms cash, card (TEF) and term.
#include <tests/core/FuncoesFixture.h>

#include <sales/orders/frmPacoteBD_V2.h>
#include <sales/orders/frm_PDV_Fechamento.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace vk::test {

class PedidoFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA PAULA', 2)"));
        // Each row holds code, name, instalment flag, account type and TEF mark, in the order the
        // insert below reads them; the term sale is the one row with S and R, and the two cards
        // differ by C and B.
        const char* const formas[][5] = {{"1", "DINHEIRO", "N", "", ""}, {"2", "CARTAO CREDITO", "N", "", "C"}, {"3", "VENDA A PRAZO", "S", "R", ""},
                                         {"4", "CARTAO DEBITO", "N", "", "B"}};
        for (const auto& f : formas)
            sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM, FOR_PARCELA, FOR_TIP_CONTA, FOR_TEM_TEF) VALUES (:c, :n, :p, :t, :tef)"),
                {{"c", QString::fromLatin1(f[0]).toInt()}, {"n", QLatin1String(f[1])}, {"p", QLatin1String(f[2])}, {"t", QLatin1String(f[3])}, {"tef", QLatin1String(f[4])}});
        // The last argument is the third price level: product 1 sells at 24.90 with 20.00 there,
        // while products 2 and 3 have 0.
        produto(1, QStringLiteral("7891000100103"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("24.90"), QStringLiteral("20.00"));
        produto(2, QStringLiteral("123"), QStringLiteral("QUEIJO PRATO KG"), QStringLiteral("10.00"), QStringLiteral("0"));
        produto(3, QStringLiteral("7891000300301"), QStringLiteral("OLEO DE SOJA 900ML"), QStringLiteral("9.99"), QStringLiteral("0"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
    }
    // The window is built on the fixture's context, so it has to be destroyed before the base
    // class takes that down.
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    // The second price level is 11.11 for each product, a value unlike the other prices, so a
    // price taken from the wrong level shows at once. Nothing is committed here; the caller does
    // that after its last product.
    void produto(int codigo, const QString& barras, const QString& nome, const QString& preco, const QString& minimo)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, VLR_VEN_2, VLR_VEN_3, PRO_ATIVO, UNI_MER, ICM_PROG, "
                           "QTD_EST, TEM_GRADE) VALUES (:c, :b, :n, :n, :v, :v2, :m, 'T', 'UN', '01', 50, 'F')"),
            {{"c", codigo}, {"b", barras}, {"n", nome}, {"v", preco}, {"v2", QStringLiteral("11.11")}, {"m", minimo}});
    }
    // On a second call the new window is constructed before the assignment destroys the old one,
    // and references returned earlier then dangle. Reset form first if the two must not exist
    // together.
    TfrmPacoteBD_V2& abre()
    {
        form = std::make_unique<TfrmPacoteBD_V2>(contexto());
        form->resize(1366, 700);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    void le(const QString& texto)
    {
        QTest::keyClicks(form->edtMercadorias, texto);
        QTest::keyClick(form->edtMercadorias, Qt::Key_Return);
    }
    // F4 with the payment dialog worked by `passo`, which answers whether it closed.
    // `depois` queues the answers of the windows that follow it.
    void fecha(const std::function<void(Tfrm_PDV_Fechamento&)>& passo, const std::function<void()>& depois = {})
    {
        // The cast is unchecked, so the payment dialog has to be the first one F4 opens. The
        // dialog is answered with the result that passo left in it, and passo is captured by
        // reference, which holds because it runs inside the key press below.
        dialogs.inspect([&](QDialog& d) { passo(static_cast<Tfrm_PDV_Fechamento&>(d)); }).respond([](QDialog& d) { return d.result(); });
        // Must come after the payment dialog's entry and before F4, so the answers are queued in
        // the order the windows appear.
        if (depois) depois();
        QTest::keyClick(form->edtMercadorias, Qt::Key_F4);
    }

    std::unique_ptr<TfrmPacoteBD_V2> form;
};

} // namespace vk::test
