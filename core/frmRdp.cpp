#include "core/frmRdp.h"

#include "core/DialogosArquivo.h"
#include "base/frmfuncvkq.h"
#include "core/frmEnviarEmail.h"
#include "data/dtmGerencia.h"
#include "platform/os/Drives.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/TextOutput.h"
#include "platform/ui/ModalDoor.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QtDebug>

using vk::report::Align;
using vk::report::FontSpec;

TfrmRdp* frmRdp = nullptr;

namespace {

Align alinhamento(const QString& a)
{
    const QString m = a.toUpper();
    if (m == QLatin1String("C"))
        return Align::Center;
    if (m == QLatin1String("D"))
        return Align::Right;
    return Align::Left;
}

QString campoEmpresa(const char* nome)
{
    if (!dtmGerencia || !dtmGerencia->tblEmpresa.Active() || dtmGerencia->tblEmpresa.IsEmpty())
        return QString();
    const vk::db::Field f = dtmGerencia->tblEmpresa.FindField(QLatin1String(nome));
    return f.valid() ? f.AsString() : QString();
}

// A name typed by the user becomes a file name, never a path of its own.
QString nomeDeArquivo(const QString& nome)
{
    QString n = nome;
    for (QChar c : QStringLiteral("/\\:*?\"<>|"))
        n.remove(c);
    return n.trimmed();
}

// The PDF print file when one is set, else the printer by name (empty: the default one).
void destinoImpressao(QPrinter& printer, const QString& arquivo, const QString& impressora)
{
    if (!arquivo.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(vk::os::localPath(arquivo));
    } else if (!impressora.isEmpty()) {
        printer.setPrinterName(impressora);
    }
}

} // namespace

TfrmRdp::TfrmRdp() = default;

// ---- opening and the fonts of each width ----

void TfrmRdp::RDPAbrir(bool preview, int linhasPorPolegada, int largura, int primeiraPagina, int linhasPorPagina,
                       const QString& dataEmissao)
{
    LarguraRelatorio = largura;
    m_linhasPorPagina = linhasPorPagina;
    UltimaLinha = linhasPorPagina - 3;
    m_numeroPagina = primeiraPagina;
    DataEmissao = dataEmissao;
    m_novaPaginaPendente = false;
    m_cabecalhoSemCorpo.valido = false;
    m_dentroCabecalho = false;
    limpaBuffer();
    m_linhaGuardada.clear();
    // A new report starts without a title block: none of the last report's lines come back.
    m_linhasTitulo.clear();
    m_quantTitulo = 0;
    m_proximaLinhaTitulo = 6;

    m_nome = campoEmpresa("NOME");
    m_endereco = campoEmpresa("ENDERECO");
    m_cidade = campoEmpresa("CIDADEUF");
    m_cep = campoEmpresa("CEP");
    m_cnpj = campoEmpresa("CNPJ");
    m_ie = campoEmpresa("IE");
    m_rodape = campoEmpresa("RODAPE");
    m_email = campoEmpresa("EMAIEL");

    vk::report::TextGrid grid;
    grid.lpi = linhasPorPolegada == 6 ? 6 : 8;
    if (rolo()) {
        // The receipt roll: 55 columns at 20 characters per inch, a page that grows line by line.
        grid.columns = 55;
        grid.cpi = 20;
        grid.lines = 1;
    } else {
        grid.columns = 80;
        grid.cpi = 10;
        grid.lines = linhasPorPagina;
    }
    m_doc = vk::report::Document::textReport(grid);
    m_doc.addPage().lines = rolo() ? 1 : 0;
    m_preview = preview;
    m_aberto = true;
}

FontSpec TfrmRdp::fonteCorpo(bool negrito) const
{
    FontSpec f;
    switch (LarguraRelatorio) {
    case 40: f.cpi = 10; f.expanded = true; break;
    case 95: f.cpi = 12; break;
    case 135: f.cpi = 17; break;
    case 55:
    case 160: f.cpi = 20; break;
    default: f.cpi = 10; break;
    }
    f.bold = negrito;
    return f;
}

FontSpec TfrmRdp::fonteTitulo(bool cabecalhoSimples) const
{
    FontSpec f = fonteCorpo(true);
    f.underline = !(cabecalhoSimples && LarguraRelatorio == 135);
    return f;
}

QString TfrmRdp::regua(int tamanho) const { return RepeteTexto(QStringLiteral("-"), tamanho); }

void TfrmRdp::limpaBuffer() { LinhaImpressao = Espacos(LarguraRelatorio); }

int TfrmRdp::comprimentoRolo() const
{
    return m_doc.pages.empty() ? 0 : m_doc.pages.back().lines;
}

void TfrmRdp::cresceRolo(int linhas)
{
    if (m_aberto && rolo() && !m_doc.pages.empty())
        m_doc.pages.back().lines += linhas;
}

void TfrmRdp::imprime(int linha, int colunaGrade, const FontSpec& fonte, Align alinh, const QString& texto)
{
    if (!m_aberto)
        return;
    // A position outside the page is refused, as the printing component does.
    if (linha < 1 || colunaGrade < 1 || colunaGrade > m_doc.grid.columns || (!rolo() && linha > m_linhasPorPagina)) {
        qWarning("report: position line %d column %d is outside the page", linha, colunaGrade);
        return;
    }
    if (!m_dentroCabecalho)
        m_cabecalhoSemCorpo.valido = false;
    m_doc.addGridText(linha, colunaGrade, texto, fonte, alinh);
    if (rolo() && m_doc.pages.back().lines < linha)
        m_doc.pages.back().lines = linha;
}

// ---- lines and the line buffer ----

int TfrmRdp::RDPColunaCerta(int coluna) const
{
    // Column 1 is the page's first column at every width (at width 40 the formula alone would
    // give 2 and push a full expanded line past the page's edge).
    if (coluna <= 1)
        return 1;
    const int grade = int(ArredondaCasas(0, double(coluna) * 80.0 / LarguraRelatorio));
    return grade < 1 ? 1 : grade;
}

void TfrmRdp::RDPLinha(int linha, int coluna, bool negrito, const QString& alinh, const QString& texto)
{
    cresceRolo(1);
    imprime(linha, RDPColunaCerta(coluna), fonteCorpo(negrito), alinhamento(alinh), texto);
}

void TfrmRdp::RDPFigura(int linha, int coluna, int linhas, double larguraMm, const QImage& figura)
{
    if (!m_aberto || figura.isNull() || linha < 1 || coluna < 1 || coluna > LarguraRelatorio || (!rolo() && linha + linhas - 1 > m_linhasPorPagina))
        return;
    const double alturaLinha = m_doc.grid.lineHeightMm();
    // A column of the line buffer: the page's width over the report's columns.
    const double x = m_doc.marginsMm.left() + (coluna - 1) * m_doc.grid.widthMm() / LarguraRelatorio;
    const double y = m_doc.marginsMm.top() + (linha - 1) * alturaLinha;
    m_doc.addPicture(QRectF(x, y, larguraMm, linhas * alturaLinha), figura);
    if (rolo() && m_doc.pages.back().lines < linha + linhas - 1)
        m_doc.pages.back().lines = linha + linhas - 1;
}

void TfrmRdp::RDPAjustaLinha(int coluna, const QString& texto, const QString& alinh)
{
    // "E" and "D" change the line in place (a report writes every cell so), with the result of
    // EscreveNaColuna: the text from the column or ending at it, a line too short taking it at
    // its end. Other modes and columns before the first go through that routine.
    const QChar modo = alinh.size() == 1 ? alinh[0].toUpper() : QChar();
    if (coluna < 1 || (modo != u'E' && modo != u'D')) {
        LinhaImpressao = EscreveNaColuna(texto, LinhaImpressao, alinh, coluna);
        return;
    }
    const qsizetype tamanho = LinhaImpressao.size();
    const qsizetype inicio = modo == u'E' ? coluna - 1 : std::max<qsizetype>(0, coluna - texto.size());
    const qsizetype fim = modo == u'E' ? coluna - 1 + texto.size() : coluna;
    if (inicio >= tamanho)
        LinhaImpressao += texto;
    else
        LinhaImpressao.replace(inicio, std::min(fim, tamanho) - inicio, texto);
}

void TfrmRdp::imprimeBuffer(int linha, bool negrito)
{
    RDPLinha(linha, 1, negrito, QStringLiteral("E"), LinhaImpressao.left(LarguraRelatorio));
    limpaBuffer();
}

void TfrmRdp::RDPPrintAjuste(int linha) { imprimeBuffer(linha, false); }

void TfrmRdp::RDPPrintAjusteNegrito(int linha) { imprimeBuffer(linha, true); }

// ---- headers ----

void TfrmRdp::iniciaCabecalho(int crescimentoRolo)
{
    // Reports repeat their header after a footer and then ask RDPTitulo to repeat the header
    // and the title block. A header that would follow another with nothing printed between
    // them replaces it, with its page number, instead of ejecting a page that holds only a
    // header (or printing a second header over the first).
    CabecalhoSemCorpo& anterior = m_cabecalhoSemCorpo;
    if (m_aberto && anterior.valido && anterior.pagina + 1 == m_doc.pages.size()) {
        vk::report::Page& pagina = m_doc.pages.back();
        pagina.items.resize(std::min(pagina.items.size(), anterior.itens));
        pagina.lines = anterior.linhasRolo;
        m_numeroPagina = anterior.numeroPagina;
    } else if (m_novaPaginaPendente) {
        NovaPagina();
    }
    anterior.valido = false;
    if (m_aberto && !m_doc.pages.empty()) {
        anterior.pagina = m_doc.pages.size() - 1;
        anterior.itens = m_doc.pages.back().items.size();
        anterior.linhasRolo = m_doc.pages.back().lines;
        anterior.numeroPagina = m_numeroPagina;
    }
    m_dentroCabecalho = true;
    cresceRolo(crescimentoRolo);
}

void TfrmRdp::terminaCabecalho(const QString& titulo, int tipo)
{
    ++m_numeroPagina;
    m_tituloRelatorio = titulo;
    m_tipoCabecalho = tipo;
    m_dentroCabecalho = false;
    m_cabecalhoSemCorpo.valido = m_aberto;
}

void TfrmRdp::RDPCabecalho(const QString& titulo)
{
    iniciaCabecalho(5);
    const int w = LarguraRelatorio;
    const int direita = estreito() ? 40 : w;
    const QString pagina = QString::number(m_numeroPagina);
    imprime(1, 40, fonteTitulo(), Align::Center, titulo);

    RDPAjustaLinha(1, QStringLiteral(" Empresa: ") + m_nome, QStringLiteral("E"));
    RDPAjustaLinha(direita,
                   estreito() ? QStringLiteral("P.N.: ") + pagina
                   : w <= 95  ? QStringLiteral("Página Número:  ") + pagina
                              : QStringLiteral("Página Número: ") + pagina,
                   QStringLiteral("D"));
    RDPPrintAjuste(2);

    RDPAjustaLinha(1, QStringLiteral("Endereço: ") + m_endereco, QStringLiteral("E"));
    RDPAjustaLinha(direita,
                   estreito() ? QStringLiteral(" ") + DataEmissao
                   : w <= 95  ? QStringLiteral("Data de Emissão:") + DataEmissao
                              : QStringLiteral("Data de Emissão: ") + DataEmissao,
                   QStringLiteral("D"));
    RDPPrintAjuste(3);

    QString cidade = QStringLiteral("  Cidade: ") + m_cidade;
    if (w == 80)
        cidade += QStringLiteral(" Cnpj: ") + m_cnpj + QStringLiteral(" IE: ") + m_ie;
    else if (!estreito())
        cidade += QStringLiteral("  Cep: ") + m_cep + QStringLiteral(" Cnpj: ") + m_cnpj + QStringLiteral(" IE: ") + m_ie;
    imprime(4, 1, fonteCorpo(), Align::Left, cidade);
    imprime(5, 1, fonteCorpo(), Align::Left, regua(estreito() ? 40 : w));
    terminaCabecalho(titulo, 0);
}

// The short header: the title, the company's name (comEmpresa) with the date and page number at
// the right, and a rule. A narrow page with the name keeps only the page number at the right.
void TfrmRdp::cabecalhoCurto(const QString& titulo, bool comEmpresa)
{
    iniciaCabecalho(3);
    const QString pagina = QString::number(m_numeroPagina);
    const int direita = estreito() ? 40 : LarguraRelatorio;
    imprime(1, 40, fonteTitulo(), Align::Center, titulo);
    if (comEmpresa)
        RDPAjustaLinha(1, QStringLiteral(" Empresa: ") + m_nome, QStringLiteral("E"));
    RDPAjustaLinha(direita,
                   comEmpresa && estreito() ? QStringLiteral("P.N.: ") + pagina
                                            : QStringLiteral("Data: ") + DataEmissao + QStringLiteral("  Página:  ") + pagina,
                   QStringLiteral("D"));
    RDPPrintAjuste(2);
    imprime(3, 1, fonteCorpo(), Align::Left, regua(direita));
    // Both short headers are repeated through RDPTitulo as the one with the company's name.
    terminaCabecalho(titulo, 1);
}

void TfrmRdp::RDPCabecalho_U(const QString& titulo) { cabecalhoCurto(titulo, true); }

void TfrmRdp::RDPCabecalho_sem_Nome(const QString& titulo) { cabecalhoCurto(titulo, false); }

void TfrmRdp::RDPCabecalho_G(const QString& titulo, bool mostraPagina)
{
    iniciaCabecalho(3);
    const QString pagina = QString::number(m_numeroPagina);
    imprime(1, 40, fonteTitulo(true), Align::Center, titulo);
    if (mostraPagina) {
        if (estreito())
            RDPAjustaLinha(40, QStringLiteral("P.N.: ") + pagina, QStringLiteral("D"));
        else
            RDPAjustaLinha(LarguraRelatorio, QStringLiteral("  Página:  ") + pagina, QStringLiteral("D"));
    }
    RDPPrintAjuste(2);
    imprime(3, 1, fonteCorpo(), Align::Left, regua(rolo() ? 55 : LarguraRelatorio));
    m_mostraPagina = mostraPagina;
    terminaCabecalho(titulo, 2);
}

// ---- title block and filters ----

int TfrmRdp::RDPTitulo(int n, int primeiraLinha, const QStringList& linhas)
{
    if (n <= 0) {
        switch (m_tipoCabecalho) {
        case 1: RDPCabecalho_U(m_tituloRelatorio); break;
        case 2: RDPCabecalho_G(m_tituloRelatorio, m_mostraPagina); break;
        default: RDPCabecalho(m_tituloRelatorio); break;
        }
    } else {
        const int guardadas = std::min({n, 5, int(linhas.size())});
        m_linhasTitulo = linhas.mid(0, guardadas);
        m_quantTitulo = n;
        m_proximaLinhaTitulo = n + primeiraLinha;
    }
    for (int k = 1; k <= m_linhasTitulo.size(); ++k) {
        RDPAjustaLinha(1, m_linhasTitulo[k - 1], QStringLiteral("E"));
        RDPPrintAjuste(m_proximaLinhaTitulo - m_quantTitulo + k - 1);
    }
    return m_proximaLinhaTitulo;
}

int TfrmRdp::RDPFiltros(int linha, const QString& descricao)
{
    if (descricao.isEmpty())
        return linha;
    const QString texto = QStringLiteral("Filtro selecionado: ") + descricao;
    for (qsizetype i = 0; i < texto.size(); i += LarguraRelatorio) {
        const QString pedaco = texto.mid(i, LarguraRelatorio);
        if (pedaco.isEmpty())
            continue;
        RDPAjustaLinha(1, pedaco, QStringLiteral("E"));
        RDPPrintAjuste(linha++);
    }
    return linha;
}

// ---- footers and pages ----

void TfrmRdp::RDPRodape()
{
    m_linhaGuardada = LinhaImpressao;
    cresceRolo(2);
    imprime(UltimaLinha, 1, fonteCorpo(), Align::Left, regua(rolo() ? 55 : LarguraRelatorio));
    imprime(m_linhasPorPagina - 2, 1, fonteCorpo(), Align::Left, m_rodape);
    if (LarguraRelatorio >= 80)
        imprime(m_linhasPorPagina - 2, 80, fonteCorpo(), Align::Right, m_email);
    m_novaPaginaPendente = true;
}

void TfrmRdp::RDPRodape_G()
{
    m_linhaGuardada = LinhaImpressao;
    cresceRolo(1);
    imprime(m_linhasPorPagina - 2, 1, fonteCorpo(), Align::Left, regua(rolo() ? 55 : LarguraRelatorio));
    m_novaPaginaPendente = true;
}

void TfrmRdp::RDPSaltaPagina()
{
    m_linhaGuardada = LinhaImpressao;
    NovaPagina();
    ++m_numeroPagina;
}

void TfrmRdp::NovaPagina()
{
    m_cabecalhoSemCorpo.valido = false;
    if (m_aberto)
        m_doc.addPage().lines = rolo() ? 1 : 0;
}

void TfrmRdp::RDPRestauraStringLine() { LinhaImpressao = m_linhaGuardada; }

// ---- closing, printing and exporting ----

void TfrmRdp::imprimeDocumento()
{
    QPrinter printer(QPrinter::HighResolution);
    destinoImpressao(printer, arquivoImpressao, impressora);
    QString erro;
    if (!vk::report::printDocument(m_doc, printer, &erro))
        vk::ui::ShowMessage(erro);
}

void TfrmRdp::RDPFechar()
{
    if (!m_aberto)
        return;
    if (rolo()) {
        // The roll is printed after the printer set-up, never previewed.
        m_preview = false;
        QPrinter printer(QPrinter::HighResolution);
        destinoImpressao(printer, arquivoImpressao, impressora);
        QPrintDialog setup(&printer);
        setup.setObjectName(QStringLiteral("dlgConfiguraImpressora"));
        if (vk::ui::execModal(setup) == QDialog::Accepted) {
            QString erro;
            if (!vk::report::printDocument(m_doc, printer, &erro))
                vk::ui::ShowMessage(erro);
        }
    } else if (m_preview) {
        vk::report::PreviewWindow preview(m_doc);
        preview.setEmailHandler([this] { RDprintSendMail(); });
        vk::ui::execModal(preview);
    } else {
        imprimeDocumento();
    }
    m_aberto = false;
}

void TfrmRdp::RDPAborta()
{
    m_aberto = false;
    m_doc.pages.clear();
}

bool TfrmRdp::salvaPdf(const QString& arquivo, QString* erro) const
{
    const QString caminho = vk::os::localPath(arquivo);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    return vk::report::writePdf(m_doc, caminho, erro);
}

QByteArray TfrmRdp::textoImpressora(bool codigos) const
{
    vk::report::TextOptions opcoes;
    opcoes.printerCodes = codigos;
    opcoes.formFeed = LarguraRelatorio != 55;
    return vk::report::renderText(m_doc, opcoes);
}

QString TfrmRdp::arquivoTextoPorta()
{
    // One work file per workstation: characters 2 to 6 of the volume serial of drive C:.
    return QStringLiteral("C:\\DriveVKQ\\NOT") + SerialDoVolume(QStringLiteral("C:\\")).mid(1, 5)
           + QStringLiteral(".TXT");
}

void TfrmRdp::RDPPrintDos(const QString& porta, const QString& compartilhamento)
{
    if (!m_aberto)
        return;
    const QByteArray texto = textoImpressora(true);
    // The text work file keeps a copy of what was sent.
    const QString copia = vk::os::localPath(arquivoTextoPorta());
    QDir().mkpath(QFileInfo(copia).absolutePath());
    QFile arquivo(copia);
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write(texto);
    arquivo.close();
    // The port (or the share it stands for) is opened and written directly: its name from the
    // settings never becomes part of a command.
    QString erro;
    if (!vk::report::writeToPort(texto, compartilhamento.trimmed().isEmpty() ? porta : compartilhamento, &erro))
        vk::ui::ShowMessage(erro);
    RDPAborta();
}

void TfrmRdp::RDprintSendMail()
{
    QString nome = nomeDeArquivo(
        vk::core::pedeTexto(QStringLiteral("Relatório"), QStringLiteral("Nome do Relatório PDF"), QStringLiteral("Relatorio")));
    if (nome.isEmpty())
        nome = QStringLiteral("Relatorio");
    const QString arquivo = QStringLiteral("C:\\drivevkq\\tmp\\") + nome + QStringLiteral(".pdf");
    QString erro;
    if (!salvaPdf(arquivo, &erro)) {
        vk::ui::ShowMessage(erro);
        return;
    }
    TfrmEnviarEmail email;
    email.edtAnexos->setText(arquivo);
    email.mostra();
}
