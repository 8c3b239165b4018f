// Step 3 of the month: the sales invoices. The natures registered; the counter order invoiced
// as an NF-e (CFOP from its nature, ICMS and ST computed, three monthly instalments), issued and
// authorised by the emitter's stand-in, its text file checked against the stored invoice and the
// NF-e schema; a second invoice to Santa Catarina; an invoice deleted before it was sent and the
// second one reversed after its authorisation.
#include "UmMes.h"
#include "UmMes_vendas.h"

#include "tests/support/EsquemaNfe.h"

#include <fiscal/nfe/frmNFE_2G.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace vk::test {

namespace {

// The row of a grid with a cell that reads `texto` (-1 when none).
int linhaCom(QAbstractItemView* grade, const QString& texto)
{
    const QAbstractItemModel* m = grade ? grade->model() : nullptr;
    if (!m) return -1;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->data(m->index(r, c)).toString().trimmed() == texto) return r;
    return -1;
}

// Shows a tab of a tab widget by its caption, as the user clicks it.
void mostraAba(QTabWidget* abas, const QString& titulo)
{
    ASSERT_NE(abas, nullptr);
    int i = -1;
    for (int k = 0; k < abas->count(); ++k)
        if (abas->tabText(k).remove(QLatin1Char('&')) == titulo) i = k;
    ASSERT_GE(i, 0) << "no tab " << titulo.toStdString();
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
    ASSERT_EQ(abas->currentIndex(), i);
}

// What a grid shows, a line a row (for a failure's message).
QString conteudo(QAbstractItemView* grade)
{
    const QAbstractItemModel* m = grade ? grade->model() : nullptr;
    if (!m) return QStringLiteral("(no grid)");
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c) l << m->data(m->index(r, c)).toString();
        linhas << l.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char('\n'));
}

// Picks an item of a window's pop-up menu (its "Incluir"), as the user does.
void escolheDoMenu(QAction* a)
{
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << a->text().toStdString() << " cannot be picked";
    a->trigger();
}

// Rounded to the cent as the invoice rounds each item's tax.
double r2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

// The value of a "key = value" line of the text file (every one, in order).
QStringList valores(const QString& texto, const QString& chave)
{
    QStringList r;
    const QRegularExpression re(QStringLiteral("(?mi)^\\s*") + QRegularExpression::escape(chave) + QStringLiteral("\\s*=\\s*(.*?)\\s*$"));
    for (auto it = re.globalMatch(texto); it.hasNext();) r << it.next().captured(1);
    return r;
}

// The text file of an NF-e as the program kept it among its local copies of the exchanges.
QByteArray arquivoDaNota(int numero)
{
    // "nota" + the series in three digits + the number in nine + "#" + the issuer's CNPJ.
    const QRegularExpression nome(QStringLiteral("^nota\\d{3}%1#").arg(numero, 9, 10, QLatin1Char('0')));
    QDirIterator it(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\NFE")), {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    QByteArray achado;
    while (it.hasNext()) {
        const QString f = it.next();
        if (!nome.match(it.fileInfo().fileName().toLower()).hasMatch() || !f.contains(QStringLiteral("-Fil"), Qt::CaseInsensitive)) continue;
        QFile a(f);
        if (a.open(QIODevice::ReadOnly)) achado = a.readAll();
    }
    return achado;
}

} // namespace

void UmMes::passo3_Naturezas()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    // The natures of the invoices: sales in and out of the state, the reversal of an authorised
    // invoice (1.000, whose standing name "999 - ..." marks it as one) and the entry of the goods
    // it brings back. Each from the CFOP list, with its PIS/COFINS situation.
    const struct {
        const char* cfop;
        const char* nome;
        int pagina; // 0 entry, 1 exit
        const char* pisCofins;
    } naturezas[] = {{"5.102", "VENDA DENTRO DO ESTADO", 1, "49"},
                     {"6.102", "VENDA PARA OUTRO ESTADO", 1, "49"},
                     {"1.000", "999 - ESTORNO DE NFE NAO CANCELADA NO PRAZO LEGAL", 0, "98"},
                     {"1.202", "DEVOLUCAO DE VENDA", 0, "98"}};
    BotoesRegistro natureza;
    natureza.pergunta = QStringLiteral("Confirma natureza?");
    for (const auto& n : naturezas) {
        registra(QStringLiteral("NATUREZADEOPERAES1"), QStringLiteral("mes3_natureza_") + QString::fromLatin1(n.cfop).remove(QLatin1Char('.')),
                 [&](QDialog& j) {
                     auto* abas = campo<QTabWidget>(j, QStringLiteral("pgcCfop"));
                     ASSERT_NE(abas, nullptr);
                     QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(n.pagina).center());
                     ASSERT_EQ(abas->currentIndex(), n.pagina);
                     auto* grade = campo<vk::ui::DataGrid>(j, n.pagina ? QStringLiteral("gridCfop_S") : QStringLiteral("gridCfop_E"));
                     const int linha = linhaCom(grade, QLatin1String(n.cfop));
                     ASSERT_GE(linha, 0) << n.cfop;
                     clicaCelula(grade, linha, 0);
                     clica(j, QStringLiteral("btnOkNew"));
                     EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtCfop"))->text(), QLatin1String(n.cfop));
                     digita(j, QStringLiteral("edtNome"), QLatin1String(n.nome));
                     escolhe(j, QStringLiteral("edtTipoPC"), QLatin1String(n.pisCofins));
                 }, natureza);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM NATUREZA WHERE CFOP = :c AND NOM_NAT = :n AND NAT_ATIVA = 'T'"),
                           {{QStringLiteral("c"), QLatin1String(n.cfop)}, {QStringLiteral("n"), QLatin1String(n.nome)}})
                      .toInt(),
                  1)
            << n.cfop;
    }
}

int UmMes::passo3_GravaNota(TfrmVendasBDv40_v2& lista, const std::function<void()>& aposGravar)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const int empresa = codigoDaEmpresa(0);
    EXPECT_GT(empresa, 0);
    const QVariant pedido = valorSql(app, QStringLiteral("SELECT MAX(NRO_PACOTE) FROM PACOTEVENDA WHERE COD_CLI = :c AND CONDICIONAL = 'F'"),
                                     {{QStringLiteral("c"), empresa}});
    EXPECT_GT(pedido.toInt(), 0) << "step 2 left no order for the company";
    const int vendaAntes = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_VEN), 0) FROM NOTA_FISCAL")).toInt();
    int nroVen = 0;
    esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
        auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
        ASSERT_NE(f, nullptr);
        esperaJanela(QStringLiteral("Pedido de venda"), [&](QDialog& busca) {
            auto* grade = busca.findChild<vk::ui::DataGrid*>(QStringLiteral("grid"));
            foto(busca, QStringLiteral("mes3_busca_pedido"));
            const int linha = linhaCom(grade, pedido.toString());
            ASSERT_GE(linha, 0) << "the order is not offered: " << conteudo(grade).toStdString();
            clicaCelula(grade, linha, 0);
            foto(busca, QStringLiteral("mes3_busca_pedido"));
            clica(busca, QStringLiteral("btnOk"));
        });
        clica(f->btnImportar[0]);
        EXPECT_EQ(f->edtCliente->currentData().toInt(), empresa);
        EXPECT_EQ(f->tblItens.RecordCount(), 2);
        // The entry is the window the user works in: leaving a field runs its step.
        QApplication::setActiveWindow(f);
        escolhe(f->edtNat, QStringLiteral("VENDA DENTRO DO ESTADO"));
        EXPECT_EQ(f->tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString(), QStringLiteral("5.102"));
        EXPECT_TRUE(f->lblCfopNat->text().contains(QStringLiteral("5.102"))) << f->lblCfopNat->text().toStdString();
        foto(*f, QStringLiteral("mes3_nota_cabecalho"));
        clica(f->btnItens);
        ASSERT_EQ(f->pgcNota->currentWidget(), f->tabItens);
        foto(*f, QStringLiteral("mes3_nota_itens"));
        clica(f->btnTotais);
        ASSERT_EQ(f->pgcNota->currentWidget(), f->tabFechamento);
        foto(*f, QStringLiteral("mes3_nota_totais"));
        // Three monthly instalments, to be collected by bank slip.
        mostraAba(f->pgcFechamento, QStringLiteral("Fechamento da nota"));
        clica(f->rdAPrazo);
        digita(f->edtParcelas, QStringLiteral("3"));
        digita(f->edtPeriodicidade, QStringLiteral("30"));
        clica(f->btnGerarParcelas);
        EXPECT_EQ(f->tblParcelas.RecordCount(), 3);
        foto(*f, QStringLiteral("mes3_nota_fechamento"));
        clica(f->btnConfirmar);
        nroVen = f->NroVenGravado;
        if (aposGravar) aposGravar();
    });
    escolheDoMenu(lista.actNotaFiscal);
    EXPECT_GT(nroVen, vendaAntes) << "the invoice was not stored";
    return nroVen;
}

void UmMes::passo3_EmiteNota(TfrmVendasBDv40_v2& lista, int nroVen)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString danfe = QStringLiteral("Danfe.vkq");
    // The invoice chosen in the list, as the user clicks its row.
    if (lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger() != nroVen) {
        const int linha = linhaCom(lista.gridnotas, QString::number(nroVen));
        ASSERT_GE(linha, 0) << "sale " << nroVen << " is not listed";
        clicaCelula(lista.gridnotas, linha, 1);
        ASSERT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), nroVen);
    }
    // Issued: numbered, handed to the emitter, authorised.
    dialogs.respond([&](QDialog& d) {
        EXPECT_NE(qobject_cast<TfrmNFE_2G*>(&d), nullptr) << d.windowTitle().toStdString();
        QElapsedTimer t;
        t.start();
        const auto estado = [&] {
            const int n = valorSql(app, QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt();
            return n > 0 ? valorSql(danfe, QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 55"),
                                    {{QStringLiteral("n"), n}})
                               .toInt()
                         : 0;
        };
        while (t.elapsed() < 20000 && estado() != 4) QTest::qWait(50);
        foto(d, QStringLiteral("mes3_emissor_autorizada"));
        return QDialog::Accepted;
    });
    // The issue offers the invoice's slips at once; the first invoice's come from the list's
    // slip button below, the others' are not asked for.
    dialogs.expect(QStringLiteral("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
    clica(lista.btnPrintNfe);
    foto(lista, QStringLiteral("mes3_lista_autorizada"));
    EXPECT_EQ(lista.edtChaveNFE->text().size(), 44);
}

void UmMes::passo3_NotasFiscais()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QString danfe = QStringLiteral("Danfe.vkq");

    passo3_Naturezas();
    ASSERT_FALSE(HasFatalFailure());
    const int empresa = codigoDaEmpresa(0), segundo = codigoDaEmpresa(1);
    ASSERT_GT(empresa, 0);
    ASSERT_GT(segundo, 0);
    const QVariant pedido = valorSql(app, QStringLiteral("SELECT MAX(NRO_PACOTE) FROM PACOTEVENDA WHERE COD_CLI = :c AND CONDICIONAL = 'F'"),
                                     {{QStringLiteral("c"), empresa}});
    ASSERT_GT(pedido.toInt(), 0) << "step 2 left no order for the company";
    const auto estoque = [&](int i) {
        return valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), vendas::produtosSt()[i].barras}})
            .toDouble();
    };
    const double refri = estoque(0), agua = estoque(1);
    const int vendaAntes = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_VEN), 0) FROM NOTA_FISCAL")).toInt();

    // What the invoice of the order must carry: 24 soft drinks at 8,80 and 48 waters at 2,40;
    // the ST on the value with 40 % at 17 %, less the item's own ICMS at 17 %; under the
    // Simples Nacional the own ICMS is not the invoice's.
    const double valores2[] = {24 * 8.80, 48 * 2.40};
    double bcSt = 0, st = 0;
    for (double v : valores2) {
        const double proprio = r2(v * 0.17), base = r2(v * 1.40);
        bcSt += base;
        st += r2(base * 0.17) - proprio;
    }
    const double produtos = 326.40, total = r2(produtos + st);

    // The invoice list, and the order invoiced from its "Pacote" import.
    int nroVen = 0, numero = 0;
    abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
        auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
        ASSERT_NE(lista, nullptr);
        foto(*lista, QStringLiteral("mes3_lista_notas"));
        nroVen = passo3_GravaNota(*lista);
        ASSERT_GT(nroVen, vendaAntes) << "the invoice was not stored";
        passo3_EmiteNota(*lista, nroVen);
        ASSERT_FALSE(HasFatalFailure());

        // Its three instalments get their slips from the list, of the bank the shop set up
        // (configuraBanco before this step).
        ASSERT_TRUE(lista->btnPrintboletos->isVisible()) << "no bank active for the slips";
        dialogs.expect(QStringLiteral("Abrir PDF de boletos bancários?")).click(QStringLiteral("Confirma"));
        // No viewer here: the user is told where the PDF was kept.
        dialogs.expect(QStringLiteral("PDF dos boletos gravado em:")).click(QStringLiteral("Fechar"));
        escolheDoMenu(lista->actPdfBoletos);
        clica(lista->btnSair);
    });
    ASSERT_FALSE(HasFatalFailure());

    // The stored invoice: its customer, nature, CFOP and totals; its items; the stock moved once
    // each; the order billed; three titles of the total.
    const auto nota = linhasSql(app, QStringLiteral("SELECT COD_CLI, CFOP_NAT, NRO_NOTA, VLR_PRO, VLR_ICMS, BASE_ICMS, VLR_ICMS_S, BASE_ICMS_S, VLR_TOTAL, NOTA_IMP "
                                                    "FROM NOTA_FISCAL WHERE NRO_VEN = :v"),
                                 {{QStringLiteral("v"), nroVen}});
    ASSERT_EQ(nota.size(), 1);
    EXPECT_EQ(nota[0][0].toInt(), empresa);
    EXPECT_EQ(nota[0][1].toString().trimmed(), QStringLiteral("5.102"));
    numero = nota[0][2].toInt();
    EXPECT_GT(numero, 0);
    EXPECT_NEAR(nota[0][3].toDouble(), produtos, 0.001);
    EXPECT_NEAR(nota[0][4].toDouble(), 0.0, 0.001);
    EXPECT_NEAR(nota[0][5].toDouble(), 0.0, 0.001);
    EXPECT_NEAR(nota[0][6].toDouble(), st, 0.001);
    EXPECT_NEAR(nota[0][7].toDouble(), bcSt, 0.001);
    EXPECT_NEAR(nota[0][8].toDouble(), total, 0.001);
    EXPECT_EQ(nota[0][9].toString(), QStringLiteral("T"));
    const auto itens = linhasSql(app, QStringLiteral("SELECT CFOP_ITEM, QTD_MER, SUB_TOT, BASE_ICMS_ST, VLR_ICMS_ST FROM ITENS_NOTA WHERE NRO_VEN = :v ORDER BY CONTROL"),
                                 {{QStringLiteral("v"), nroVen}});
    ASSERT_EQ(itens.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(itens[i][0].toString().trimmed(), QStringLiteral("5.102")) << i;
        EXPECT_NEAR(itens[i][2].toDouble(), valores2[i], 0.001) << i;
    }
    EXPECT_EQ(estoque(0), refri - 24);
    EXPECT_EQ(estoque(1), agua - 48);
    const auto titulos = linhasSql(receber, QStringLiteral("SELECT NRO_PAR, VLR_PAR, DATA_VEN, NRO_TIT FROM CONTASARECEBER WHERE COD_CLI = :c ORDER BY NRO_PAR"),
                                   {{QStringLiteral("c"), empresa}});
    ASSERT_EQ(titulos.size(), 3);
    EXPECT_EQ(valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE COD_CLI = :c AND NRO_TIT = :t"),
                       {{QStringLiteral("c"), empresa}, {QStringLiteral("t"), QString::number(numero)}})
                  .toInt(),
              3)
        << "the slips of the three instalments";
    const double parcela = r2(total / 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(titulos[i][1].toDouble(), i < 2 ? parcela : r2(total - 2 * parcela), 0.001) << i;
        EXPECT_EQ(titulos[i][3].toString().trimmed(), QString::number(numero)) << "renamed to the fiscal number at the issue";
    }

    // Its text file as the program kept it: the values the stored invoice has, to the cent, and
    // the document valid against the NF-e schema.
    const QByteArray bytes = arquivoDaNota(numero);
    ASSERT_FALSE(bytes.isEmpty()) << "no text file of NF-e " << numero;
    const QString t = QStringDecoder("Windows-1252").decode(bytes);
    EXPECT_EQ(valores(t, QStringLiteral("nNF")).value(0), QString::number(numero));
    EXPECT_EQ(valores(t, QStringLiteral("CFOP")), (QStringList{QStringLiteral("5102"), QStringLiteral("5102")}));
    EXPECT_EQ(valores(t, QStringLiteral("CSOSN")), (QStringList{QStringLiteral("201"), QStringLiteral("201")}));
    // The totals group first, then each item's.
    const auto dinheiro = [](double v) { return QString::number(v, 'f', 2); };
    QStringList prod{dinheiro(produtos)}, bases{dinheiro(bcSt)}, sts;
    for (double v : valores2) {
        const double proprio = r2(v * 0.17), base = r2(v * 1.40);
        prod << dinheiro(v);
        bases << dinheiro(base);
        sts << dinheiro(r2(base * 0.17) - proprio);
    }
    EXPECT_EQ(valores(t, QStringLiteral("vProd")), prod) << t.toStdString();
    EXPECT_EQ(valores(t, QStringLiteral("vBCST")), bases);
    EXPECT_EQ(valores(t, QStringLiteral("vICMSST")), sts);
    EXPECT_EQ(valores(t, QStringLiteral("vST")), QStringList{dinheiro(st)});
    EXPECT_EQ(valores(t, QStringLiteral("vICMS")).value(0), dinheiro(0));
    EXPECT_EQ(valores(t, QStringLiteral("vNF")), QStringList{dinheiro(total)});
    EXPECT_EQ(valores(t, QStringLiteral("vPag")), QStringList{dinheiro(total)});
    QStringList dups;
    for (const QVariantList& l : titulos) dups << dinheiro(l[1].toDouble());
    EXPECT_EQ(valores(t, QStringLiteral("vDup")), dups);
    EXPECT_EQ(valores(t, QStringLiteral("CNPJ")).value(1), QString(vendas::clientes()[0].cnpj).remove(QRegularExpression(QStringLiteral("\\D"))));
    EXPECT_EQ(t.count(QStringLiteral("[dup]"), Qt::CaseInsensitive), 3);
    ASSERT_TRUE(nfe::EsquemaNfe::instancia().carregado()) << nfe::EsquemaNfe::instancia().erroCarga().toStdString();
    QByteArray xml;
    const QString falha = nfe::confereDocumento(bytes, &xml);
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString() << "\n" << t.toStdString();
    ASSERT_FALSE(HasFatalFailure());

    // The next invoices: typed on the entry, each in the list it opens from.
    struct Item {
        int produto;   // in vendas::produtosSt()
        const char* quantidade;
    };
    const auto digitaNota = [&](TfrmVendasBDv40_v2& lista, const QString& natureza, int cliente, const QList<Item>& itensNota, int parcelas,
                                const QString& fotoNome) {
        int gravada = 0;
        esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
            ASSERT_NE(f, nullptr);
            QApplication::setActiveWindow(f);
            if (f->btnIncluir->isEnabled()) clica(f->btnIncluir);
            escolhe(f->edtNat, natureza);
            escolhe(f->edtCliente, vendas::clientes()[cliente].nome);
            escolhe(f->edtVendedor, QStringLiteral("ANA PAULA"));
            clica(f->btnItens);
            ASSERT_EQ(f->pgcNota->currentWidget(), f->tabItens);
            for (const Item& i : itensNota) {
                digita(f->edtCodBarras, vendas::produtosSt()[i.produto].barras, Qt::Key_Return);
                digita(f->edtQtd, QLatin1String(i.quantidade), Qt::Key_Return);
                // Enter through the line's fields: the last posts the item and the next begins
                // in the product field.
                for (int n = 0; n < 30 && QApplication::focusWidget() != f->edtCodBarras; ++n)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), f->edtCodBarras) << "the item was not posted";
            }
            foto(*f, fotoNome + QStringLiteral("_itens"));
            clica(f->btnTotais);
            EXPECT_EQ(f->tblItens.RecordCount(), itensNota.size());
            ASSERT_EQ(f->pgcNota->currentWidget(), f->tabFechamento);
            mostraAba(f->pgcFechamento, QStringLiteral("Fechamento da nota"));
            clica(f->rdAPrazo);
            digita(f->edtParcelas, QString::number(parcelas));
            digita(f->edtPeriodicidade, QStringLiteral("30"));
            clica(f->btnGerarParcelas);
            EXPECT_EQ(f->tblParcelas.RecordCount(), parcelas);
            foto(*f, fotoNome + QStringLiteral("_fechamento"));
            clica(f->btnConfirmar);
            gravada = f->NroVenGravado;
        });
        escolheDoMenu(lista.actNotaFiscal);
        return gravada;
    };
    const auto posiciona = [&](TfrmVendasBDv40_v2& lista, int venda) {
        const int linha = linhaCom(lista.gridnotas, QString::number(venda));
        ASSERT_GE(linha, 0) << "sale " << venda << " is not listed";
        clicaCelula(lista.gridnotas, linha, 1);
        ASSERT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), venda);
    };
    const auto numeroDe = [&](int venda) {
        return valorSql(app, QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), venda}}).toInt();
    };
    const auto estadoDe = [&](int n) {
        return valorSql(danfe, QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 55"), {{QStringLiteral("n"), n}}).toInt();
    };
    const QVariantMap doCliente{{QStringLiteral("c"), segundo}};
    const auto titulosSegundo = [&] {
        return valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c"), doCliente).toInt();
    };
    const int titulosAntes = titulosSegundo();
    const double refri2 = estoque(0), agua2 = estoque(1);

    int fora = 0, eliminada = 0;
    abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
        auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
        ASSERT_NE(lista, nullptr);
        // To Santa Catarina: 12 soft drinks on one instalment, issued and authorised.
        fora = digitaNota(*lista, QStringLiteral("VENDA PARA OUTRO ESTADO"), 1, {{0, "12"}}, 1, QStringLiteral("mes3_nota_fora"));
        ASSERT_GT(fora, 0);
        posiciona(*lista, fora);
        dialogs.respond([&](QDialog& d) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 20000 && !(numeroDe(fora) > 0 && estadoDe(numeroDe(fora)) == 4)) QTest::qWait(50);
            foto(d, QStringLiteral("mes3_emissor_fora"));
            return QDialog::Accepted;
        });
        // The issue offers the invoice's slips at once; the first invoice's come from the list's
        // slip button below, the others' are not asked for.
        dialogs.expect(QStringLiteral("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
        clica(lista->btnPrintNfe);
        ASSERT_GT(numeroDe(fora), numero);
        EXPECT_EQ(estadoDe(numeroDe(fora)), 4);

        // One typed and stored, then deleted before it was ever sent.
        eliminada = digitaNota(*lista, QStringLiteral("VENDA PARA OUTRO ESTADO"), 1, {{1, "20"}, {0, "2"}}, 2, QStringLiteral("mes3_nota_eliminada"));
        ASSERT_GT(eliminada, fora);
        EXPECT_EQ(numeroDe(eliminada), 0);
        posiciona(*lista, eliminada);
        dialogs.expect(QStringLiteral("Eliminar nota fiscal")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("pre-venda")).click(QStringLiteral("Cancela"));
        clica(lista->btnEliminar);
        EXPECT_EQ(linhaCom(lista->gridnotas, QString::number(eliminada)), -1);
        foto(*lista, QStringLiteral("mes3_lista_eliminada"));
        clica(lista->btnSair);
    });
    ASSERT_FALSE(HasFatalFailure());
    // The deleted invoice is gone whole: its rows, titles and stock moves undone; no NF-e number
    // was drawn for it, so the next number follows the last authorised one.
    for (const char* tabela : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA"})
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NRO_VEN = :v").arg(QLatin1String(tabela)), {{QStringLiteral("v"), eliminada}}).toInt(), 0)
            << tabela;
    EXPECT_EQ(titulosSegundo(), titulosAntes + 1) << "only the authorised invoice's instalment stays";
    EXPECT_EQ(estoque(0), refri2 - 12);
    EXPECT_EQ(estoque(1), agua2);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT MAX(NRO_NOTA) FROM NUMERO_NF WHERE TIPO_NOTA = 'NFE'")).toInt(), numeroDe(fora));

    // An invoice of the state, authorised, then reversed: an entry invoice of the inverse CFOP,
    // issued at once; the goods come back and its instalment goes.
    const int titulosEmpresa = valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c"), {{QStringLiteral("c"), empresa}}).toInt();
    const double aguaAntesEstorno = estoque(1);
    int estornada = 0, vendaAntesEstorno = 0;
    abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
        auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
        ASSERT_NE(lista, nullptr);
        estornada = digitaNota(*lista, QStringLiteral("VENDA DENTRO DO ESTADO"), 0, {{1, "30"}}, 1, QStringLiteral("mes3_nota_estornada"));
        ASSERT_GT(estornada, eliminada);
        EXPECT_EQ(estoque(1), aguaAntesEstorno - 30);
        posiciona(*lista, estornada);
        dialogs.respond([&](QDialog&) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 20000 && !(numeroDe(estornada) > 0 && estadoDe(numeroDe(estornada)) == 4)) QTest::qWait(50);
            return QDialog::Accepted;
        });
        // The issue offers the invoice's slips at once; the first invoice's come from the list's
        // slip button below, the others' are not asked for.
        dialogs.expect(QStringLiteral("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
        clica(lista->btnPrintNfe);
        ASSERT_EQ(estadoDe(numeroDe(estornada)), 4);
        vendaAntesEstorno = valorSql(app, QStringLiteral("SELECT MAX(NRO_VEN) FROM NOTA_FISCAL")).toInt();
        posiciona(*lista, estornada);
        esperaJanela(QStringLiteral("Natureza de opera"), [&](QDialog& d) {
            escolhe(d, QStringLiteral("cbNatureza"), QStringLiteral("1.000"));
            auto* inversos = campo<vk::ui::DataGrid>(d, QStringLiteral("grdEstorno"));
            ASSERT_NE(inversos, nullptr);
            ASSERT_EQ(inversos->model()->rowCount(), 1);
            clicaCelula(inversos, 0, 0, true);
            escolhe(d, QStringLiteral("cbNatInversa"), QStringLiteral("1.202"));
            clica(d, QStringLiteral("btnConfirmaInverso"));
            digita(d, QStringLiteral("memoJustificativa"), QStringLiteral("Mercadoria devolvida pelo cliente por avaria"), 0);
            foto(d, QStringLiteral("mes3_estorno"));
            clica(d, QStringLiteral("btnConfirmar"));
        });
        dialogs.respond([&](QDialog& d) {
            QElapsedTimer t;
            t.start();
            const auto estorno = [&] { return valorSql(app, QStringLiteral("SELECT MAX(NRO_VEN) FROM NOTA_FISCAL")).toInt(); };
            while (t.elapsed() < 20000 && !(estorno() > vendaAntesEstorno && numeroDe(estorno()) > 0 && estadoDe(numeroDe(estorno())) == 4))
                QTest::qWait(50);
            foto(d, QStringLiteral("mes3_emissor_estorno"));
            return QDialog::Accepted;
        });
        escolheDoMenu(lista->actEstorno);
        foto(*lista, QStringLiteral("mes3_lista_estorno"));
        clica(lista->btnSair);
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto estorno = linhasSql(app, QStringLiteral("SELECT NRO_VEN, CFOP_NAT, NRO_NOTA, INTEGRADOR, VLR_TOTAL FROM NOTA_FISCAL WHERE NRO_VEN > :v"),
                                   {{QStringLiteral("v"), vendaAntesEstorno}});
    ASSERT_EQ(estorno.size(), 1);
    EXPECT_EQ(estorno[0][1].toString().trimmed(), QStringLiteral("1.000"));
    EXPECT_EQ(estorno[0][2].toInt(), numeroDe(estornada) + 1);
    EXPECT_EQ(estorno[0][3].toInt(), estornada) << "the reversal names the invoice it reverses";
    EXPECT_EQ(estadoDe(estorno[0][2].toInt()), 4);
    EXPECT_NEAR(estorno[0][4].toDouble(),
                valorSql(app, QStringLiteral("SELECT VLR_TOTAL FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), estornada}}).toDouble(), 0.001);
    EXPECT_EQ(linhasSql(app, QStringLiteral("SELECT CFOP_ITEM FROM ITENS_NOTA WHERE NRO_VEN = :v"), {{QStringLiteral("v"), estorno[0][0]}}).value(0).value(0).toString().trimmed(),
              QStringLiteral("1.202"));
    EXPECT_EQ(estoque(1), aguaAntesEstorno) << "the reversed goods came back";
    EXPECT_EQ(valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c"), {{QStringLiteral("c"), empresa}}).toInt(), titulosEmpresa)
        << "the reversed invoice's instalment went, the order's three stay";
}

} // namespace vk::test
