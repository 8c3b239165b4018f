#include "devices/frontend/Marcacao.h"

#include <platform/barcode/CodigoBarras.h>

#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>

#include <cmath>

namespace vk::dispositivos {

namespace {
constexpr int kBuffer = 70;

QString ate(const QString& texto, int largura)
{
    return texto.left(std::max(0, largura));
}
} // namespace

int InstrucaoMarcacao::valorPosicao() const
{
    QString digitos;
    for (QChar c : posicao)
        if (c.isDigit()) digitos += c;
    return digitos.isEmpty() ? 0 : digitos.left(9).toInt();
}

QString linhaMarcacao(const QString& posicao, const QString& texto, const QString& comando, const QString& alinhamento)
{
    return posicao + QLatin1Char('^') + texto + QLatin1Char('^') + comando + QLatin1Char('^') + alinhamento;
}

std::vector<InstrucaoMarcacao> leMarcacao(const QString& marcacao)
{
    std::vector<InstrucaoMarcacao> linhas;
    QString texto = marcacao;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    if (texto.isEmpty()) return linhas;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const QStringList c = linha.split(QLatin1Char('^'));
        linhas.push_back({c.value(0), c.value(1), c.value(2), c.value(3)});
    }
    return linhas;
}

std::vector<InstrucaoMarcacao> linhasImpressas(const QString& marcacao)
{
    const auto linhas = leMarcacao(marcacao);
    QStringList canceladas;
    for (const auto& i : linhas)
        if (i.valorPosicao() == 0 && i.comando.toUpper() == QLatin1String("CANCELADO"))
            canceladas << i.texto.toUpper();
    std::vector<InstrucaoMarcacao> impressas;
    bool imprimindo = true;
    for (const auto& i : linhas) {
        const QString cmd = i.comando.toUpper();
        if (i.valorPosicao() < 1 && (cmd == QLatin1String("FIM") || cmd == QLatin1String("INICIO") ||
                                     cmd == QLatin1String("CANCELADO"))) {
            if (cmd == QLatin1String("FIM")) imprimindo = true;
            else if (cmd == QLatin1String("INICIO")) imprimindo = !canceladas.contains(i.texto.toUpper());
        } else if (imprimindo) {
            impressas.push_back(i);
        }
    }
    return impressas;
}

// ---- text renderers ----

int RenderizadorTexto::coluna(int posicao) const
{
    const int c = int(std::nearbyint(posicao * m_fator)); // halves to even
    return std::clamp(c, 1, m_largura);
}

void RenderizadorTexto::renderiza(const QString& marcacao)
{
    m_buffer.clear();
    for (const auto& i : linhasImpressas(marcacao)) instrucao(i);
}

void RenderizadorTexto::coloca(int c, const QString& texto, const QString& alinhamento)
{
    if (m_buffer.isEmpty()) m_buffer = QString(kBuffer, QLatin1Char(' '));
    const int n = int(texto.size());
    if (alinhamento == QLatin1String("E"))
        m_buffer = m_buffer.left(c - 1) + texto + m_buffer.mid(c - 1 + n);
    else if (alinhamento == QLatin1String("D"))
        m_buffer = m_buffer.left(std::max(0, c - n)) + texto + m_buffer.mid(std::max(c, n));
}

void RenderizadorTexto::instrucao(const InstrucaoMarcacao& i)
{
    const int c = coluna(i.valorPosicao());
    const QString alinhamento = i.alinhamento.toUpper();
    const QString& cmd = i.comando;
    if (cmd == QLatin1String("+") || cmd == QLatin1String("L")) {
        if (cmd == QLatin1String("L")) imprime(QString(m_largura, QLatin1Char('-')));
        QString texto = i.texto;
        if (!m_buffer.isEmpty()) {
            coloca(c, i.texto, alinhamento);
            texto = m_buffer;
        }
        const int n = int(texto.size());
        if (alinhamento == QLatin1String("E")) {
            imprime(ate(texto, m_largura));
        } else if (alinhamento == QLatin1String("C")) {
            int p = m_largura - n;
            p = p > 0 ? (p + (p % 2)) / 2 : 0;
            imprime(ate(QString(p, QLatin1Char(' ')) + texto, m_largura));
        } else if (alinhamento == QLatin1String("D")) {
            imprime(ate(c - n > 0 ? QString(m_largura - n, QLatin1Char(' ')) + texto : texto, m_largura));
        }
        aposAlinhamento();
        m_buffer.clear();
    } else if (cmd == QLatin1String("=")) {
        coloca(c, i.texto, alinhamento);
    } else if (cmd == QLatin1String("bar")) {
        codigoBarras(i.texto);
    } else if (cmd == QLatin1String("gui")) {
        guilhotina(i.texto);
    }
}

void RenderizadorPorta::codigoBarras(const QString& texto)
{
    m_saida(QStringLiteral("\x1b" "j\x01"));
    m_saida(QStringLiteral("\x1b" "b\x06\x03" "d\x01") + texto + QChar(0));
}

void RenderizadorBiblioteca::renderizaTudo(const QString& marcacao)
{
    m_lote.clear();
    m_contador = 1;
    renderiza(marcacao);
    if (m_contador > 0) envia();
}

void RenderizadorBiblioteca::envia()
{
    m_comando(QStringLiteral("n"), m_lote.join(QLatin1String("\r\n")));
    m_lote.clear();
}

void RenderizadorBiblioteca::imprime(const QString& linha)
{
    m_lote << linha;
    ++m_contador;
}

void RenderizadorBiblioteca::aposAlinhamento()
{
    if (m_contador > 15) {
        envia();
        m_contador = 0;
    }
}

void RenderizadorBiblioteca::codigoBarras(const QString& texto)
{
    if (!m_lote.isEmpty()) {
        envia();
        m_contador = 0;
    }
    m_comando(QStringLiteral("bar"), texto);
}

void RenderizadorBiblioteca::guilhotina(const QString& texto)
{
    if (!m_lote.isEmpty()) {
        envia();
        m_contador = 0;
    }
    m_comando(QStringLiteral("gui"), texto);
}

// ---- the page printer ----

FolhaSpooler::FolhaSpooler()
{
    m_doc.pageSizeMm = {80, 297};
    m_doc.marginsMm = {0, 0, 0, 0};
    fonte(8);
}

void FolhaSpooler::comeca(const QString& titulo)
{
    m_doc.title = titulo;
    m_doc.pages.clear();
    m_doc.addPage();
    m_aberta = true;
    LinhaSpooler = 5;
}

int FolhaSpooler::alturaPagina() const
{
    return int(m_doc.pageSizeMm.height() / kMmPorPixel);
}

void FolhaSpooler::novaPagina()
{
    m_doc.addPage();
    LinhaSpooler = 5;
}

void FolhaSpooler::quebraSePreciso(int margem)
{
    // The whole line must fit: its foot, not only its top, stays above the page's end.
    if (LinhaSpooler + alturaFonte() > alturaPagina() - margem) novaPagina();
}

void FolhaSpooler::fonte(double pontos, bool negrito)
{
    m_fonte = QFont(QStringLiteral("Times New Roman"));
    m_fonte.setPixelSize(std::max(1, int(std::lround(pontos * 25.4 / 72 / kMmPorPixel))));
    m_fonte.setBold(negrito);
    m_fonte.setKerning(false);
}

int FolhaSpooler::alturaFonte() const
{
    return int(std::ceil(QFontMetricsF(m_fonte).height()));
}

int FolhaSpooler::larguraTexto(const QString& texto) const
{
    return int(std::ceil(QFontMetricsF(m_fonte).horizontalAdvance(texto)));
}

void FolhaSpooler::texto(int x, int y, const QString& texto)
{
    if (!m_aberta || m_doc.pages.empty()) return;
    vk::report::FontSpec f;
    f.family = QStringLiteral("Times New Roman");
    f.pointSize = m_fonte.pixelSize() * kMmPorPixel * 72 / 25.4;
    f.bold = m_fonte.bold();
    // A line wider than the paper is set smaller rather than cut at the paper's edge.
    const int livre = int(m_doc.pageSizeMm.width() / kMmPorPixel) - 5 - x;
    const int largura = larguraTexto(texto);
    if (largura > livre && livre > 0) f.pointSize = f.pointSize * livre / largura;
    vk::report::TextItem t;
    t.xMm = x * kMmPorPixel;
    t.yMm = y * kMmPorPixel;
    t.text = texto;
    t.font = f;
    m_doc.currentPage().items.emplace_back(t);
}

void FolhaSpooler::regua(int y, int x0, int x1)
{
    if (!m_aberta || m_doc.pages.empty()) return;
    m_doc.addRule({x0 * kMmPorPixel, y * kMmPorPixel}, {x1 * kMmPorPixel, y * kMmPorPixel}, m_pena * kMmPorPixel);
}

void FolhaSpooler::imagem(const QRect& r, const QImage& imagem)
{
    if (!m_aberta || m_doc.pages.empty()) return;
    m_doc.addPicture(QRectF(r.x() * kMmPorPixel, r.y() * kMmPorPixel, r.width() * kMmPorPixel, r.height() * kMmPorPixel),
                     imagem);
}

void FolhaSpooler::renderiza(const QString& marcacao)
{
    for (const auto& i : linhasImpressas(marcacao))
        if (i.valorPosicao() >= 1) desenha(i);
}

void FolhaSpooler::desenha(const InstrucaoMarcacao& i, int margem)
{
    int x = i.valorPosicao();
    const QString alinhamento = i.alinhamento.toUpper();
    if (i.comando == QLatin1String("FONTE")) {
        fonte(x, i.texto.toUpper() == QLatin1String("NEGRITO"));
        return;
    }
    quebraSePreciso(margem);
    if (alinhamento == QLatin1String("E")) {
        texto(x, LinhaSpooler, i.texto);
    } else if (alinhamento == QLatin1String("C")) {
        int d = 580 - larguraTexto(i.texto);
        if (d > 0) {
            d += d % 2;
            x = d / 2;
            if (x < 1) x = 5;
        } else {
            x = 5;
        }
        texto(x, LinhaSpooler, i.texto);
    } else if (alinhamento == QLatin1String("D")) {
        const int w = larguraTexto(i.texto);
        x = x - w > 0 ? x - w : 5;
        texto(x, LinhaSpooler, i.texto);
    }
    const QString& cmd = i.comando;
    if (cmd == QLatin1String("+")) {
        avanca();
    } else if (cmd == QLatin1String("I")) {
        if (!i.texto.isEmpty() && QFile::exists(i.texto)) {
            QImageReader leitor(i.texto);
            imagem(QRect(5, LinhaSpooler, 560, 160), leitor.read());
            LinhaSpooler += 160;
        }
    } else if (cmd == QLatin1String("bar")) {
        quebraSePreciso(130);
        fonte(12);
        texto(5, LinhaSpooler, QString(14, QLatin1Char(' ')) + i.texto);
        avanca();
        fonte(8);
        try {
            imagem(QRect(40, LinhaSpooler + 10, 300, 100),
                   vk::barcode::desenha(vk::barcode::Simbologia::Code39, i.texto, 2, false));
        } catch (const vk::barcode::ErroCodigoBarras&) {
            // A value Code 39 cannot write leaves its text alone on the receipt.
        }
        LinhaSpooler += 125;
    } else if (cmd == QLatin1String("X")) {
        fonte(16);
        texto(x, LinhaSpooler, i.texto);
        avanca();
        fonte(8);
    } else if (cmd == QLatin1String("L")) {
        regua(LinhaSpooler, 0, 600);
        avanca();
    }
}

} // namespace vk::dispositivos
