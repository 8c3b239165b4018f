// Step 5 of the first day: a counter sale typed at the counter window. Two items by barcode, the
// weighed item with the scale's weight (F8), one item cancelled (F5); paid in cash; the NFC-e
// authorised by the emitter's stand-in and its receipt printed on the receipt printer's port.
#include "PrimeiroDia.h"

#include <platform/ui/DataGrid.h>
#include <pos/counter/frmFrenteBD.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QTest>

#include <csignal>
#include <cstdio>

using vk::Decimal;

namespace vk::test {

namespace {

// A product of the register as the counter sells it.
struct ProdutoVenda {
    int codigo = 0;
    QString barras, nome;
    Decimal preco, estoque;
};

// What the customer pays in cash; the rest goes on the credit card.
const Decimal kDinheiro(20);

// The amount as the receipt writes it: "59,36".
QString virgula(const Decimal& v)
{
    return v.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Waits, with the window's events running, until the condition holds (at most `ms`).
bool aguarda(const std::function<bool()>& pronto, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

void PrimeiroDia::paradaDoTeste(const char* ponto)
{
    // The interrupted day (test_primeiro_dia_interrompido) runs this step in a child that dies here.
    if (qEnvironmentVariable("VORLEN_TESTE_PONTO") != QLatin1String(ponto)) return;
    std::printf("MORREU %s\n", ponto);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

QString PrimeiroDia::roteiroTefVenda(const QString& opcoes)
{
    const int bandeira = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT FIRST 1 COD_BAND FROM MER_BAND_CRT")).toInt();
    return QStringLiteral("CRT aprova bandeira=%1 cnpj= aut=A10203 nsu=%2 %3\n").arg(bandeira).arg(QLatin1String(kNsuTef), opcoes);
}

void PrimeiroDia::passo5_VendaBalcao()
{
    // The products as step 3 registered them: two sold by the unit, one by weight.
    QList<ProdutoVenda> unitarios;
    ProdutoVenda pesado;
    for (const QVariantList& l : linhasSql(QStringLiteral("Aplicativo.vkq"),
                                           QStringLiteral("SELECT COD_RED, COD_BAR, APE_CUP, VLR_VEN, QTD_EST, UNI_MER FROM MERCADORIAS ORDER BY COD_RED"))) {
        ProdutoVenda p{l[0].toInt(), l[1].toString().trimmed(), l[2].toString().trimmed(), Decimal::parse(l[3].toString()),
                  Decimal::parse(l[4].toString())};
        if (l[5].toString().trimmed().toUpper() == QLatin1String("KG")) pesado = p;
        else unitarios << p;
    }
    ASSERT_GE(unitarios.size(), 2);
    ASSERT_GT(pesado.codigo, 0) << "no product sold by weight";
    const ProdutoVenda a = unitarios[0], b = unitarios[1];

    // What the emitter answers for the NFC-e, as a real one does: the QR code's address with the
    // access key, the time it was received, the state's address and the tax line.
    linhaEmissor(QStringLiteral("memo.nfce"),
                 QStringLiteral("Contingencia:NAO^Linha_Url_Pesquisa:https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p={chave}|2|1|1|5D3A"
                                "^dhRecebimento:2026-12-14T10:15:30-03:00^url_Estado:www.sefaz.rs.gov.br/nfce/consulta"
                                "^msn_trib:Tributos aprox. R$ 9,87 (IBPT)"));
    // What earlier steps printed is not this receipt's; the coupons stored before are not this sale.
    const int impresso = impressora ? int(impressora->lido().size()) : 0;
    const QString cuponsAntes = QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL");
    const int anteriores = valorSql(QStringLiteral("Aplicativo.vkq"), cuponsAntes).toInt();

    // The shop takes two payment forms at the close: the general settings say so.
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [this](QDialog& j) {
        auto* duas = campo<QCheckBox>(j, QStringLiteral("chkSegunda_forma_pag"));
        ASSERT_NE(duas, nullptr);
        // Its tab is shown first, as the user opens it.
        for (QWidget* w = duas; w; w = w->parentWidget())
            if (auto* abas = qobject_cast<QStackedWidget*>(w->parentWidget())) abas->setCurrentWidget(w);
        ASSERT_TRUE(duas->isEnabled());
        if (!duas->isChecked()) {
            duas->setFocus();
            QTest::keyClick(duas, Qt::Key_Space);
        }
        ASSERT_TRUE(duas->isChecked());
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    EXPECT_EQ(valorSql(QStringLiteral("Aplicativo.vkq"),
                       QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'CHKSEGUNDA_FORMA_PAG'"))
                  .toString(),
              QStringLiteral("SIM"));
    // The card is approved by the TEF manager with the brand of the register.
    iniciaGerenciadorTef(roteiroTefVenda());

    const QString vendedor =
        valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT FIRST 1 NOM_VEN FROM VENDEDORES ORDER BY COD_VEN")).toString().trimmed();
    Decimal peso;
    // An NFC-e the counter recovered after an interruption is stored but was never printed: the
    // counter tells the cashier when it opens.
    const bool naoImpressa = valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT FIRST 1 STATUS_NFE FROM DANFENFE WHERE MODELO_NF = 65 "
                                                                                  "ORDER BY NRO_NOTA DESC"))
                                 .toInt() == 2;
    abreJanela(QStringLiteral("PDV1"), [&](QDialog& janela) {
        auto* f = qobject_cast<TfrmFrenteBD*>(&janela);
        ASSERT_NE(f, nullptr);
        if (naoImpressa) dialogs.expect(QStringLiteral("não foi impressa")).accept();
        ASSERT_TRUE(aguarda([f] { return !f->PrimeiraAtivacao; })) << "the counter did not activate";
        EXPECT_EQ(f->TipoDocumento, QStringLiteral("NFC-E"));
        // The salesperson of the register.
        if (!vendedor.isEmpty()) escolhe(janela, QStringLiteral("edtVendedor"), vendedor);
        const auto vende = [f](const QString& barras) {
            digita(f->edtMercadorias, barras, Qt::Key_Return);
        };
        // Two items by barcode.
        vende(a.barras);
        vende(b.barras);
        ASSERT_EQ(f->TotalVenda, (a.preco + b.preco).round(2));
        paradaDoTeste("item");
        // The weighed item: the scale's weight shows on the status line, F8 takes it as the
        // quantity, then its barcode.
        ASSERT_TRUE(aguarda([f] { return f->status().startsWith(QStringLiteral("Peso da Balança = ")); })) << f->status().toStdString();
        peso = Decimal::parse(f->status().section(QLatin1Char('='), 1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        ASSERT_GT(peso, 0);
        QTest::keyClick(f->edtMercadorias, Qt::Key_F8);
        vende(pesado.barras);
        const Decimal subPesado = (peso * pesado.preco).round(2);
        ASSERT_EQ(f->TotalVenda, (a.preco + b.preco + subPesado).round(2));
        ASSERT_EQ(f->Produtos->model()->rowCount(), 3);

        // The second item is cancelled: F5, its row in the list, Enter.
        QTest::keyClick(f->edtMercadorias, Qt::Key_F5);
        ASSERT_TRUE(f->gridDel->isVisible());
        QTest::keyClick(f->gridDel, Qt::Key_Down);
        ASSERT_EQ(f->gridDel->model()->data(f->gridDel->model()->index(f->gridDel->currentIndex().row(), 1)).toString().trimmed(), b.nome);
        QTest::keyClick(f->gridDel, Qt::Key_Return);
        const Decimal total = (a.preco + subPesado).round(2);
        ASSERT_EQ(f->TotalVenda, total);
        foto(janela, QStringLiteral("passo5_frente_cancelamento"));
        clica(*f->pnlDeleteItem, QStringLiteral("Voltar"));
        EXPECT_FALSE(f->pnlDeleteItem->isVisible());
        foto(janela, QStringLiteral("passo5_frente_itens"));

        // F4: the payment panel. The customer pays 20,00 in cash and the rest by credit card.
        QTest::keyClick(f->edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f->PanelFec->isVisible());
        EXPECT_EQ(f->Subtotal, total);
        ASSERT_TRUE(f->comboForma2->isVisible()) << "no second payment form";
        escolhe(janela, QStringLiteral("edtForma"), QStringLiteral("Dinheiro"));
        escolhe(janela, QStringLiteral("edtForma2"), QStringLiteral("Cartao Credito"));
        digita(f->edtVlrPago1, virgula(kDinheiro), Qt::Key_Return);
        EXPECT_EQ(f->valorDe(f->edtVlrPago2), total - kDinheiro); // the rest, on the card
        digita(f->edtVlrPago2, virgula(total - kDinheiro), Qt::Key_Return);
        EXPECT_EQ(f->Troco, Decimal());
        foto(janela, QStringLiteral("passo5_frente_pagamento"));

        // The close ("F9 - Concluir venda"): the card through the TEF manager, the NFC-e emitted,
        // the sale stored, the payment confirmed, the receipts printed.
        clica(janela, QStringLiteral("F9 - Concluir venda"));
        ASSERT_FALSE(f->CupomGravado.isEmpty()) << f->status().toStdString();
        EXPECT_FALSE(f->PanelFec->isVisible());
        EXPECT_EQ(f->TotalVenda, Decimal());
        foto(janela, QStringLiteral("passo5_frente_concluida"));
        // F10 leaves the counter.
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    ASSERT_FALSE(HasFatalFailure());

    // The sale as stored: one coupon with the two items left, the NFC-e authorised and printed.
    ASSERT_EQ(valorSql(QStringLiteral("Aplicativo.vkq"), cuponsAntes).toInt(), anteriores + 1);
    const auto cupons = linhasSql(QStringLiteral("Aplicativo.vkq"),
                                  QStringLiteral("SELECT FIRST 1 NRO_CUPOM, NRO_CX, SUB_TOT, MODELO_ECF FROM CUPOM_FISCAL ORDER BY NRO_CUPOM DESC"));
    ASSERT_EQ(cupons.size(), 1);
    const int numero = cupons[0][0].toInt();
    const Decimal subPesado = (peso * pesado.preco).round(2), total = (a.preco + subPesado).round(2);
    EXPECT_EQ(Decimal::parse(cupons[0][2].toString()), total);
    EXPECT_EQ(cupons[0][3].toString(), QStringLiteral("NFC-E"));
    const auto itens = linhasSql(QStringLiteral("Aplicativo.vkq"),
                                 QStringLiteral("SELECT COD_MER, QTD_VEN, SUB_TOT FROM ITENSCUPOM WHERE NRO_CUPOM = :n ORDER BY NRO_ITEM"),
                                 {{QStringLiteral("n"), numero}});
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0][0].toInt(), a.codigo);
    EXPECT_EQ(itens[1][0].toInt(), pesado.codigo);
    EXPECT_EQ(Decimal::parse(itens[1][1].toString()), peso);
    // The stock of what was sold went down; the cancelled item's did not.
    const auto estoque = [this](int codigo) {
        return Decimal::parse(valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"),
                                       {{QStringLiteral("c"), codigo}})
                                  .toString());
    };
    EXPECT_EQ(estoque(a.codigo), a.estoque - Decimal(1));
    EXPECT_EQ(estoque(b.codigo), b.estoque);
    EXPECT_EQ(estoque(pesado.codigo), pesado.estoque - peso);
    const auto nfce = linhasSql(QStringLiteral("Danfe.vkq"),
                                QStringLiteral("SELECT STATUS_NFE, CHAVE_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 65"),
                                {{QStringLiteral("n"), numero}});
    ASSERT_EQ(nfce.size(), 1);
    EXPECT_EQ(nfce[0][0].toInt(), 5); // authorised, then printed
    const QString chave = nfce[0][1].toString().trimmed();
    ASSERT_EQ(chave.size(), 44);

    // The card: the TEF manager took the sale's request for the card's part, with the NFC-e's
    // number as its document, and the confirmation once the sale was stored; the NFC-e carries the
    // card's acquirer, brand and authorisation.
    QStringList tipos;
    QString valorCartao, documento;
    ASSERT_TRUE(QFile::exists(registroTef));
    for (const auto& c : pedidosTef()) {
        tipos << c.value(QStringLiteral("000-000"));
        if (tipos.last() == QLatin1String("CRT")) {
            valorCartao = c.value(QStringLiteral("003-000"));
            documento = c.value(QStringLiteral("002-000"));
        }
    }
    EXPECT_TRUE(tipos.contains(QStringLiteral("CRT"))) << tipos.join(' ').toStdString();
    EXPECT_EQ(tipos.value(tipos.size() - 1), QStringLiteral("CNF")) << tipos.join(' ').toStdString();
    EXPECT_EQ(valorCartao, QString::number(((total - kDinheiro) * Decimal(100)).toInt64()));
    EXPECT_EQ(documento.toInt(), numero);
    QString documentoNfce;
    for (const QFileInfo& i : QDir(roteiroEmissor + QStringLiteral(".recebidos")).entryInfoList({QStringLiteral("nfce*.txt")}, QDir::Files, QDir::Time)) {
        QFile f(i.filePath());
        if (f.open(QIODevice::ReadOnly)) documentoNfce = QString::fromLatin1(f.readAll());
        break;
    }
    // The card's payment group carries the acquirer and the authorisation.
    EXPECT_TRUE(documentoNfce.contains(QStringLiteral("      vPag            = ") + (total - kDinheiro).round(2).toString() +
                                       QStringLiteral("\r\n      [Card]\r\n        tpIntegra       = 2\r\n"
                                                      "        cnpj            = 01027058000191\r\n")))
        << documentoNfce.toStdString();
    EXPECT_TRUE(documentoNfce.contains(QStringLiteral("        cAut            = A10203\r\n"))) << documentoNfce.toStdString();

    // The receipt as the printer received it (ESC/POS, Windows-1252): the items, the total and
    // the payment, the access key and the QR code holding the key's address.
    ASSERT_TRUE(impressora);
    const QByteArray recibo = impressora->lido().mid(impresso);
    const QString texto = QString::fromLatin1(recibo);
    EXPECT_TRUE(texto.contains(a.nome)) << recibo.toStdString();
    EXPECT_TRUE(texto.contains(pesado.nome)) << recibo.toStdString();
    EXPECT_FALSE(texto.contains(b.nome)) << "the cancelled item was printed";
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de itens: 2"))) << recibo.toStdString();
    EXPECT_TRUE(texto.contains(virgula(total) + QStringLiteral("\r\n"))) << recibo.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Dinheiro +") + virgula(kDinheiro) + QStringLiteral("\r\n")))) << recibo.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Cart\\S+o Cr\\S+dito +") + virgula(total - kDinheiro) + QStringLiteral("\r\n"))))
        << recibo.toStdString();
    QString chaveImpressa;
    for (int i = 0; i < 44; i += 4) chaveImpressa += (i ? QStringLiteral(".") : QString()) + chave.mid(i, 4);
    EXPECT_TRUE(texto.contains(chaveImpressa)) << recibo.toStdString();
    const QByteArray qr = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=" + chave.toLatin1() + "|2|1|1|5D3A";
    const int n = int(qr.size()) + 3;
    EXPECT_TRUE(recibo.contains(QByteArray("\x1d(k", 3) + char(n % 256) + char(n / 256) + "1P0" + qr)) << recibo.toStdString();
    EXPECT_TRUE(recibo.endsWith(QByteArray("\x1dV\x01", 3))) << "the paper was not cut";
}

} // namespace vk::test
