#include "MoldeRelatorio.h"
#include "RetratoReceber.h"

#include <core/FileExcel.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/ui/NumberFormat.h>

#include <QCoreApplication>
#include <QProgressBar>

#include <optional>

namespace vk::relatorios {

namespace {

// The user's separators, read once while a run goes on (not once a number).
thread_local std::optional<vk::ui::NumberFormat> g_formato;

} // namespace

vk::ui::NumberFormat formatoNumeros()
{
    return g_formato ? *g_formato : vk::ui::regionalFormat();
}

QString valor(const vk::Decimal& v)
{
    return decimais(v, 2);
}

QString decimais(const vk::Decimal& v, int casas, bool milhares)
{
    if (milhares)
        return vk::ui::formatNumber(v.round(casas), casas, formatoNumeros());
    QString t = v.round(casas).toString();
    t.replace(QLatin1Char('.'), formatoNumeros().decimal);
    return t;
}

QString valorPlanilha(const vk::Decimal& v)
{
    return v.round(2).toString();
}

QString curto(const vk::Decimal& v)
{
    QString t = v.toShortString();
    t.replace(QLatin1Char('.'), formatoNumeros().decimal);
    return t;
}

QString data(const QDate& d)
{
    if (!d.isValid())
        return QString();
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // Written digit by digit: a report formats a date in every row, and the format is fixed.
    if (ano < 1000 || ano > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    const char16_t t[10] = {char16_t(u'0' + dia / 10), char16_t(u'0' + dia % 10), u'/', char16_t(u'0' + mes / 10), char16_t(u'0' + mes % 10), u'/',
                            char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10), char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

std::optional<vk::Decimal> valorDigitado(const QString& texto, int casas)
{
    const auto v = vk::ui::parseDecimal(texto.trimmed(), vk::ui::regionalFormat());
    if (!v || v->round(casas) != *v)
        return std::nullopt;
    return v;
}

void novoRetrato(TdtmAplicativo& a)
{
    if (!a.dtbAplicativoMrg.connected())
        a.dtmConectBancoMrg(true);
    a.ibtAplicativoMrg.rollback();
    a.ibtAplicativoMrg.start();
}

void novoRetrato(TdtmReceber& r)
{
    if (!r.dtbReceberMrg.connected())
        r.dtmConectBancoMrg(true);
    r.ibtReceberMrg.rollback();
    r.ibtReceberMrg.start();
}

Molde::Molde(TfrmRdp& rdp, FileExcel* excel, QProgressBar* progresso) : r(rdp), m_excel(excel), m_progresso(progresso)
{
    if (!g_formato) {
        g_formato = vk::ui::regionalFormat();
        m_fixouFormato = true;
    }
    if (m_progresso) {
        m_progresso->setMaximum(500);
        m_progresso->setValue(0);
    }
}

Molde::~Molde()
{
    if (m_fixouFormato)
        g_formato.reset();
    // A run stopped half-way leaves no report and no sheet behind.
    if (m_aberto && r.aberto())
        r.RDPAborta();
    if (m_aberto && m_excel)
        m_excel->descarta();
}

bool Molde::abre(int larg, const QString& titulo, const QStringList& linhasTitulo, const QDate& hoje)
{
    largura = larg;
    if (m_excel) {
        m_excel->File_Excel(QStringLiteral("ABRE"), {});
        // The file choice was cancelled or refused: the sheet service told the user.
        if (!m_excel->aberto())
            return false;
    }
    r.RDPAbrir(true, 6, largura, primeiraPagina, 66, vk::relatorios::data(hoje));
    m_aberto = true;
    m_titulo = titulo;
    if (cabecalhoCurto)
        r.RDPCabecalho_U(titulo);
    else
        r.RDPCabecalho(titulo);
    // The text report repeats five title lines; the others are printed here after them. A report
    // without title lines (cards, letters) starts its data under the header.
    m_semTitulos = linhasTitulo.isEmpty();
    m_titulosExtras = linhasTitulo.mid(5);
    linha = m_semTitulos ? 6 : r.RDPTitulo(int(std::min<qsizetype>(linhasTitulo.size(), 5)), 6, linhasTitulo.mid(0, 5));
    imprimeTitulosExtras();
    return true;
}

void Molde::imprimeTitulosExtras()
{
    for (const QString& l : m_titulosExtras) {
        r.RDPAjustaLinha(1, l, QStringLiteral("E"));
        r.RDPPrintAjuste(linha++);
    }
}

QString Molde::linhaTitulo(const QList<std::tuple<int, QString, QString>>& partes)
{
    r.LinhaImpressao = QString(largura, QLatin1Char(' '));
    for (const auto& [coluna, t, alinhamento] : partes)
        r.RDPAjustaLinha(coluna, t, alinhamento);
    const QString l = r.LinhaImpressao;
    r.LinhaImpressao = QString(largura, QLatin1Char(' '));
    return l;
}

QStringList Molde::blocoTitulo(const QList<std::tuple<int, QString, QString>>& titulos)
{
    return {linhaTitulo(titulos), QString(largura, QLatin1Char('-'))};
}

void Molde::TestaEnd(int n)
{
    if (linha > r.UltimaLinha - n) {
        // A line being built waits while the page changes.
        const QString emConstrucao = r.LinhaImpressao;
        r.LinhaImpressao = QString(largura, QLatin1Char(' '));
        if (linhaTransporte)
            linhaTransporte(*this);
        r.RDPRodape();
        if ((m_excel && !repeteTituloNaPlanilha) || m_semTitulos) {
            // The next page's header only: the sheet had its heading row once.
            if (cabecalhoCurto)
                r.RDPCabecalho_U(m_titulo);
            else
                r.RDPCabecalho(m_titulo);
            linha = 6;
        } else {
            linha = r.RDPTitulo(0, 0, {});
            imprimeTitulosExtras();
        }
        r.LinhaImpressao = emConstrucao;
    }
}

void Molde::em(int coluna, const QString& texto)
{
    r.RDPAjustaLinha(coluna, texto, QStringLiteral("E"));
}

void Molde::ate(int coluna, const QString& texto)
{
    r.RDPAjustaLinha(coluna, texto, QStringLiteral("D"));
}

void Molde::centro(int coluna, const QString& texto)
{
    r.RDPAjustaLinha(coluna, texto, QStringLiteral("C"));
}

void Molde::imprime()
{
    r.RDPPrintAjuste(linha);
    ++linha;
}

void Molde::imprimeNegrito()
{
    r.RDPPrintAjusteNegrito(linha);
    ++linha;
}

int Molde::pagina() const
{
    return r.NumeroPagina();
}

void Molde::regua()
{
    em(1, QString(largura, QLatin1Char('-')));
    imprime();
}

void Molde::reguaAte(int coluna, int tamanho)
{
    r.RDPLinha(linha, coluna, false, QStringLiteral("D"), QString(tamanho, QLatin1Char('-')));
    ++linha;
}

void Molde::celula(const QString& v, const QString& tipo)
{
    m_linhaPlanilha << v << tipo;
}

void Molde::gravaLinha()
{
    if (m_excel)
        m_excel->File_Excel(QStringLiteral("GRAVA"), m_linhaPlanilha);
    m_linhaPlanilha.clear();
}

void Molde::passo()
{
    // The bar and the window's events at the pacer's pace, not at every row.
    m_passos = (m_passos + 1) % 500;
    if ((m_progresso || cancelar) && m_ritmo.due()) {
        if (m_progresso)
            m_progresso->setValue(m_passos);
        if (cancelar)
            QCoreApplication::processEvents();
    }
    if (cancelar && *cancelar)
        throw RelatorioCancelado();
}

void Molde::fecha()
{
    r.RDPRodape();
    m_aberto = false;
    if (m_excel) {
        m_excel->File_Excel(QStringLiteral("FECHA"), {});
        r.RDPAborta();
    } else {
        r.RDPFechar();
        if (previaMostrada)
            *previaMostrada = true;
    }
}

} // namespace vk::relatorios
