// The text-report wrapper: a report of several pages as the report forms build it, rendered to
// PDF and read back, sent as plain text to a port, previewed and mailed; and the layout rules
// of the headers, title block, filters, footers and the receipt roll.
#include "core/frmEnviarEmail.h"
#include "core/frmRdp.h"
#include "core/ger_uteis.h"
#include "base/frmfuncvkq.h"
#include "platform/os/Drives.h"
#include "platform/report/PreviewWindow.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ReportFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <tests/support/Fiacao.h>


// Shows texts as texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kData = QStringLiteral("13/12/2026");
const QString kTitulo = QStringLiteral("Relatorio de Clientes");

class RelatorioTexto : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
        frmRdp = &rdp;
        vk::db::Query q(gerencia->mainDb);
        q.setSql(QStringLiteral("UPDATE EMPRESA SET ENDERECO = 'Rua das Flores, 10', CIDADEUF = 'Porto Alegre/RS', "
                                "CEP = '90.000-000', IE = '096/1234567', RODAPE = 'Obrigado pela preferencia', "
                                "EMAIEL = 'loja@teste.com.br' WHERE CODIGO = 1"));
        q.ExecSQL();
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        gerencia->CarregaEmpresas(1);
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }

    // A customer list as the report forms print it: header, one title line, the filter, the
    // rows with a page break before the footer zone, the total and the footer.
    double listaClientes(int linhas, bool preview = false, int largura = 80)
    {
        rdp.RDPAbrir(preview, 6, largura, 1, 66, kData);
        rdp.RDPCabecalho(kTitulo);
        rdp.RDPAjustaLinha(1, QStringLiteral("Codigo"), QStringLiteral("E"));
        rdp.RDPAjustaLinha(10, QStringLiteral("Nome"), QStringLiteral("E"));
        rdp.RDPAjustaLinha(largura, QStringLiteral("Saldo"), QStringLiteral("D"));
        int linha = rdp.RDPTitulo(1, 6, {rdp.LinhaImpressao});
        linha = rdp.RDPFiltros(linha, QStringLiteral("Cidade = Porto Alegre"));
        double total = 0;
        for (int i = 1; i <= linhas; ++i) {
            if (linha > rdp.UltimaLinha - 1) {
                rdp.RDPRodape();
                rdp.RDPCabecalho(kTitulo);
                linha = rdp.RDPTitulo(0, 0, {});
            }
            const double saldo = i * 10.5;
            total += saldo;
            rdp.RDPAjustaLinha(1, PreencheZeros(i, 6), QStringLiteral("E"));
            rdp.RDPAjustaLinha(10, QStringLiteral("Cliente número %1").arg(i), QStringLiteral("E"));
            rdp.RDPAjustaLinha(largura, QString::number(saldo, 'f', 2), QStringLiteral("D"));
            rdp.RDPPrintAjuste(linha++);
        }
        rdp.RDPAjustaLinha(1, QStringLiteral("Total geral"), QStringLiteral("E"));
        rdp.RDPAjustaLinha(largura, QString::number(total, 'f', 2), QStringLiteral("D"));
        rdp.RDPPrintAjusteNegrito(linha);
        rdp.RDPRodape();
        return total;
    }

    // The bare text of the report: pages of lines (1-based lines: index 0 is line 1).
    QList<QStringList> paginasTexto() const
    {
        QList<QStringList> out;
        const QList<QByteArray> pages = rdp.textoImpressora(false).split('\f');
        for (int p = 0; p + 1 < pages.size() || (p < pages.size() && !pages[p].isEmpty()); ++p) {
            QStringList lines;
            static const QRegularExpression trailing(QStringLiteral("\\s+$"));
            for (const QByteArray& l : pages[p].split('\n'))
                lines << QString::fromLatin1(l).remove(trailing);
            out << lines;
        }
        return out;
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    TfrmRdp rdp;
};

QString linhaDe(const QList<QStringList>& paginas, int pagina, int linha)
{
    if (pagina > paginas.size() || linha > paginas[pagina - 1].size())
        return QString();
    return paginas[pagina - 1][linha - 1];
}

bool contem(const QStringList& linhas, const QString& padrao)
{
    const QRegularExpression re(padrao);
    for (const QString& l : linhas)
        if (re.match(l).hasMatch())
            return true;
    return false;
}

} // namespace

TEST_F(RelatorioTexto, SeveralPagesToPdfKeepHeaderTitlesRowsTotalsAndFooterOnTheirPages)
{
    const double total = listaClientes(150);
    ASSERT_EQ(rdp.NumeroPagina(), 4); // three headers printed
    const QString pdf = folder() + QStringLiteral("/clientes.pdf");
    QString erro;
    ASSERT_TRUE(rdp.salvaPdf(pdf, &erro)) << erro.toStdString();
    const auto paginas = vk::test::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 3);
    // Rows go on lines 8 to 62 of page 1 (line 7 is the filter), 7 to 62 of the next pages.
    const struct {
        int primeira, ultima;
    } linhas[] = {{1, 55}, {56, 111}, {112, 150}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList& l = paginas[p];
        EXPECT_TRUE(contem(l, kTitulo));
        EXPECT_TRUE(contem(l, QStringLiteral("^ *Empresa: Loja Teste +Página Número: +%1$").arg(p + 1)));
        EXPECT_TRUE(contem(l, QStringLiteral("Endereço: Rua das Flores, 10 +Data de Emissão: *13/12/2026$")));
        EXPECT_TRUE(contem(l, QStringLiteral("Cidade: Porto Alegre/RS Cnpj: 12.345.678/0001-90 IE: 096/1234567")));
        EXPECT_TRUE(contem(l, QStringLiteral("^ *Codigo +Nome +Saldo$")));
        EXPECT_TRUE(contem(l, QStringLiteral("^ *%1 +Cliente número %2 +%3$")
                                  .arg(PreencheZeros(linhas[p].primeira, 6)).arg(linhas[p].primeira)
                                  .arg(QString::number(linhas[p].primeira * 10.5, 'f', 2))));
        EXPECT_TRUE(contem(l, QStringLiteral("^ *%1 ").arg(PreencheZeros(linhas[p].ultima, 6))));
        EXPECT_FALSE(contem(l, QStringLiteral("^ *%1 ").arg(PreencheZeros(linhas[p].ultima + 1, 6))));
        EXPECT_TRUE(contem(l, QStringLiteral("^ *-{80}$")));
        EXPECT_TRUE(contem(l, QStringLiteral("Obrigado pela preferencia +loja@teste.com.br$")));
    }
    EXPECT_TRUE(contem(paginas[0], QStringLiteral("Filtro selecionado: Cidade = Porto Alegre")));
    EXPECT_FALSE(contem(paginas[1], QStringLiteral("Filtro selecionado")));
    EXPECT_TRUE(contem(paginas[2], QStringLiteral("^ *Total geral +%1$").arg(QString::number(total, 'f', 2))));
}

TEST_F(RelatorioTexto, TheSameReportGoesToAPortAsTextWithPrinterCodes)
{
    listaClientes(150);
    const QByteArray esperado = rdp.textoImpressora(true);
    const auto paginas = paginasTexto();
    ASSERT_EQ(paginas.size(), 3);
    // The grid's lines and columns, exactly: 80 columns, right-aligned texts end at column 80.
    EXPECT_EQ(linhaDe(paginas, 2, 2), QStringLiteral(" Empresa: Loja Teste").leftJustified(63) + QStringLiteral("Pagina Numero:  2"));
    EXPECT_EQ(linhaDe(paginas, 2, 5), QString(80, QLatin1Char('-')));
    EXPECT_TRUE(linhaDe(paginas, 2, 6).startsWith(QStringLiteral("Codigo")));
    EXPECT_TRUE(linhaDe(paginas, 2, 7).startsWith(QStringLiteral("000056   Cliente numero 56")));
    EXPECT_EQ(linhaDe(paginas, 1, 63), QString(80, QLatin1Char('-')));
    EXPECT_EQ(linhaDe(paginas, 1, 64).size(), 80);

    // The port's name never reaches a shell: a name with shell syntax is just the device path.
    const QString porta = folder() + QStringLiteral("/LPT1;touch pwned");
    rdp.RDPPrintDos(porta, QString());
    EXPECT_FALSE(rdp.aberto());
    QFile saida(porta);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_EQ(saida.readAll(), esperado);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/pwned")));
    EXPECT_TRUE(esperado.contains("\x1b" "E")); // the bold total line
    QFile copia(vk::os::localPath(TfrmRdp::arquivoTextoPorta()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), esperado);
    EXPECT_TRUE(QFileInfo(copia).fileName().startsWith(QStringLiteral("NOT")));
}

TEST_F(RelatorioTexto, HeadersFollowTheWidth)
{
    rdp.RDPAbrir(false, 6, 40, 1, 66, kData);
    rdp.RDPCabecalho(QStringLiteral("Recibo"));
    auto p = paginasTexto();
    EXPECT_EQ(linhaDe(p, 1, 2), QStringLiteral(" Empresa: Loja Teste").leftJustified(33) + QStringLiteral("P.N.: 1"));
    EXPECT_EQ(linhaDe(p, 1, 3), QStringLiteral("Endereco: Rua das Flores, 10").leftJustified(29) + QStringLiteral(" 13/12/2026"));
    EXPECT_EQ(linhaDe(p, 1, 4), QStringLiteral("  Cidade: Porto Alegre/RS"));
    EXPECT_EQ(linhaDe(p, 1, 5), QString(40, QLatin1Char('-')));

    rdp.RDPAbrir(false, 6, 95, 1, 66, kData);
    rdp.RDPCabecalho(QStringLiteral("Vendas"));
    p = paginasTexto();
    EXPECT_EQ(linhaDe(p, 1, 4), QStringLiteral("  Cidade: Porto Alegre/RS  Cep: 90.000-000 Cnpj: 12.345.678/0001-90 IE: 096/1234567"));
    EXPECT_TRUE(linhaDe(p, 1, 2).endsWith(QStringLiteral("Pagina Numero:  1")));
    EXPECT_EQ(linhaDe(p, 1, 2).size(), 95);

    rdp.RDPAbrir(false, 6, 135, 1, 66, kData);
    rdp.RDPCabecalho_U(QStringLiteral("Curto"));
    p = paginasTexto();
    EXPECT_EQ(linhaDe(p, 1, 2).size(), 135);
    EXPECT_TRUE(linhaDe(p, 1, 2).endsWith(QStringLiteral("Data: 13/12/2026  Pagina:  1")));
    EXPECT_EQ(linhaDe(p, 1, 3), QString(135, QLatin1Char('-')));
    EXPECT_EQ(rdp.RDPColunaCerta(135), 80);
    EXPECT_EQ(rdp.RDPColunaCerta(68), 40);
    EXPECT_EQ(rdp.RDPColunaCerta(1), 1);

    rdp.RDPAbrir(false, 6, 80, 7, 66, kData);
    rdp.RDPCabecalho_G(QStringLiteral("Simples"), false);
    // A header right after another, nothing between them, takes its place and its number.
    rdp.RDPCabecalho_G(QStringLiteral("Simples"), true);
    p = paginasTexto();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(linhaDe(p, 1, 2), QStringLiteral("  Pagina:  7").rightJustified(80));
    EXPECT_EQ(rdp.NumeroPagina(), 8);
}

TEST_F(RelatorioTexto, TitleBlockIsRepeatedWithTheRememberedHeaderAfterAFooter)
{
    rdp.RDPAbrir(false, 6, 80, 1, 66, kData);
    rdp.RDPCabecalho_sem_Nome(QStringLiteral("Sem nome"));
    const QStringList titulos{QStringLiteral("Titulo A"), QStringLiteral("Titulo B"), QStringLiteral("Titulo C")};
    EXPECT_EQ(rdp.RDPTitulo(3, 6, titulos), 9);
    rdp.RDPRodape();
    EXPECT_EQ(rdp.RDPTitulo(0, 0, {}), 9);
    const auto p = paginasTexto();
    ASSERT_EQ(p.size(), 2); // the footer made the repeated header start a new page
    for (int pagina = 1; pagina <= 2; ++pagina)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(linhaDe(p, pagina, 6 + k), titulos[k]);
    // The header without the name is repeated as the short header, with the company.
    EXPECT_FALSE(linhaDe(p, 1, 2).contains(QStringLiteral("Empresa")));
    EXPECT_TRUE(linhaDe(p, 2, 2).startsWith(QStringLiteral(" Empresa: Loja Teste")));
    EXPECT_TRUE(linhaDe(p, 2, 2).endsWith(QStringLiteral("Pagina:  2")));

    // Filters wrap at the width; an empty one prints nothing.
    EXPECT_EQ(rdp.RDPFiltros(10, QString()), 10);
    EXPECT_EQ(rdp.RDPFiltros(10, QString(150, QLatin1Char('x'))), 13);
    const auto q = paginasTexto();
    EXPECT_EQ(linhaDe(q, 2, 10), QStringLiteral("Filtro selecionado: ") + QString(60, QLatin1Char('x')));
    EXPECT_EQ(linhaDe(q, 2, 11), QString(80, QLatin1Char('x')));
    EXPECT_EQ(linhaDe(q, 2, 12), QString(10, QLatin1Char('x')));

    // A page break keeps the line being composed for the new page.
    rdp.RDPAjustaLinha(5, QStringLiteral("meio"), QStringLiteral("E"));
    rdp.RDPSaltaPagina();
    rdp.RDPPrintAjuste(20);
    rdp.RDPRestauraStringLine();
    EXPECT_EQ(rdp.LinhaImpressao.trimmed(), QStringLiteral("meio"));
    EXPECT_EQ(rdp.NumeroPagina(), 4);
}

TEST_F(RelatorioTexto, TheReceiptRollGrowsWithWhatIsPrintedAndPrintsAfterTheSetUp)
{
    rdp.RDPAbrir(true, 6, 55, 1, 13, kData); // the footer on lines 10 and 11
    EXPECT_EQ(rdp.comprimentoRolo(), 1);
    rdp.RDPCabecalho(QStringLiteral("Recibo"));
    EXPECT_EQ(rdp.comprimentoRolo(), 8); // 5, plus the two buffered lines
    rdp.RDPAjustaLinha(1, QStringLiteral("Pagamento recebido"), QStringLiteral("E"));
    rdp.RDPPrintAjuste(6);
    EXPECT_EQ(rdp.comprimentoRolo(), 9);
    rdp.RDPLinha(7, 40, false, QStringLiteral("E"), QStringLiteral("fora")); // grid column 58: beyond the roll
    rdp.RDPLinha(8, 37, false, QStringLiteral("E"), QStringLiteral("dentro"));
    EXPECT_EQ(rdp.comprimentoRolo(), 11);
    rdp.RDPRodape();
    EXPECT_EQ(rdp.comprimentoRolo(), 13);
    const QString texto = QString::fromLatin1(rdp.textoImpressora(false));
    EXPECT_FALSE(texto.contains(QStringLiteral("fora")));
    EXPECT_TRUE(texto.contains(QStringLiteral("dentro")));
    EXPECT_FALSE(texto.contains(QLatin1Char('\f'))); // a roll has no form feed

    rdp.arquivoImpressao = folder() + QStringLiteral("/rolo.pdf");
    dialogs.respond([](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Accepted);
    });
    rdp.RDPFechar();
    EXPECT_FALSE(rdp.aberto());
    const auto paginas = vk::test::pdfPages(rdp.arquivoImpressao);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(contem(paginas[0], QStringLiteral("Pagamento recebido")));
}

TEST_F(RelatorioTexto, PreviewShowsThePagesAndMailsThemAsPdf)
{
    listaClientes(120, true);
    dialogs.inspect([](QDialog& d) {
               auto& w = dynamic_cast<vk::report::PreviewWindow&>(d);
               EXPECT_EQ(w.lblPagina->text(), QStringLiteral("Página 1 de 3"));
               w.btnProxima->click();
               EXPECT_EQ(w.lblPagina->text(), QStringLiteral("Página 2 de 3"));
               EXPECT_TRUE(w.btnEmail->isVisibleTo(&w));
               w.btnEmail->click();
           })
        .click(QStringLiteral("Fechar"));
    // The PDF's name is asked; a typed path stays a name inside the work folder.
    dialogs.expect(QStringLiteral("Nome do Relatório PDF")).fill(QStringLiteral("edtTexto"), QStringLiteral("../Vendas")).accept();
    QString anexo;
    dialogs.expect(QStringLiteral("Envio de eMail"))
        .inspect([&](QDialog& d) { anexo = d.findChild<QLineEdit*>(QStringLiteral("edtAnexos"))->text(); })
        .click(QStringLiteral("btnVoltar"));
    rdp.RDPFechar();
    EXPECT_EQ(anexo, QStringLiteral("C:\\drivevkq\\tmp\\..Vendas.pdf"));
    const auto paginas = vk::test::pdfPages(vk::os::localPath(anexo));
    EXPECT_EQ(paginas.size(), 3);
}

TEST_F(RelatorioTexto, AbandonedReportPrintsNothing)
{
    rdp.arquivoImpressao = folder() + QStringLiteral("/nada.pdf");
    listaClientes(10);
    rdp.RDPAborta();
    rdp.RDPFechar(); // nothing open: nothing printed
    EXPECT_FALSE(QFile::exists(rdp.arquivoImpressao));

    listaClientes(10);
    rdp.RDPFechar(); // without preview: straight to the printer (here a print file)
    EXPECT_EQ(vk::test::pdfPages(rdp.arquivoImpressao).size(), 1);
}

// A cell written into the line buffer: the text EscreveNaColuna gives, for each mode and a column
// before, inside and past the end of the line, a text longer than its column and an empty one.
TEST(LinhaDoRelatorio, CellsLandWhereEscreveNaColunaPutsThem)
{
    TfrmRdp rdp;
    const QString linha = QStringLiteral("..........");
    for (const char* modo : {"E", "D", "e", "d", "C", "X"})
        for (int coluna : {-2, 0, 1, 4, 10, 11, 14})
            for (const char* texto : {"", "A", "ABC", "ABCDEFGHIJKL"}) {
                rdp.LinhaImpressao = linha;
                rdp.RDPAjustaLinha(coluna, QLatin1String(texto), QLatin1String(modo));
                EXPECT_EQ(rdp.LinhaImpressao, EscreveNaColuna(QLatin1String(texto), linha, QLatin1String(modo), coluna))
                    << modo << " " << coluna << " " << texto;
            }
}

// The preview draws its page when it shows, as wide as its window, and not while it is built.
TEST(PreviaDoRelatorio, ThePageIsDrawnWhenShownAtTheWindowsWidth)
{
    vk::report::Document doc = vk::report::Document::textReport(vk::report::TextGrid{}, QStringLiteral("Teste"));
    doc.addPage();
    doc.addGridText(1, 1, QStringLiteral("Linha de teste"), vk::report::FontSpec{}, vk::report::Align::Left);
    vk::report::PreviewWindow janela(doc);
    EXPECT_TRUE(janela.imgPagina->pixmap().isNull());
    EXPECT_EQ(janela.lblPagina->text(), QStringLiteral("Página 1 de 1"));
    janela.show();
    const auto* rolagem = janela.findChild<QScrollArea*>();
    ASSERT_NE(rolagem, nullptr);
    EXPECT_FALSE(janela.imgPagina->pixmap().isNull());
    EXPECT_LE(janela.imgPagina->width(), rolagem->viewport()->width());
    EXPECT_GT(janela.imgPagina->width(), rolagem->viewport()->width() * 8 / 10);
}
