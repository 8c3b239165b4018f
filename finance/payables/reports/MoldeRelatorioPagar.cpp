#include "MoldeRelatorioPagar.h"

#include <base/frmfuncvkq.h>
#include <core/FileExcel.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QProgressBar>
#include <QRegularExpression>

namespace vk::pagar::relatorio {

QString valor(const vk::Decimal& v)
{
    return vk::ui::formatNumber(v.round(2), 2, TfrmCadastroPadrao::formatoNumeros());
}

QString valorPlanilha(const vk::Decimal& v)
{
    return v.round(2).toString();
}

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::array<int, 6> niveisPlano(const QString& planoConta)
{
    std::array<int, 6> n{};
    QString resto = planoConta.trimmed();
    for (int& nivel : n) {
        const qsizetype ponto = resto.indexOf(QLatin1Char('.'));
        const QString parte = (ponto < 0 ? resto : resto.left(ponto)).trimmed();
        resto = ponto < 0 ? QString() : resto.mid(ponto + 1);
        bool ok = true;
        nivel = parte.isEmpty() ? 0 : parte.toInt(&ok);
        if (!ok)
            throw vk::core::ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(parte).toStdString());
    }
    return n;
}

std::optional<Competencia> competencia(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const Competencia c{m.captured(1).toInt(), m.captured(2).toInt()};
    if (c.mes < 1 || c.mes > 12 || c.ano < 1900)
        return std::nullopt;
    return c;
}

std::optional<QDate> dataDigitada(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<vk::Decimal> valorDigitado(const QString& texto)
{
    const auto v = vk::ui::parseDecimal(texto.trimmed(), TfrmCadastroPadrao::formatoNumeros());
    if (!v || v->round(2) != *v)
        return std::nullopt;
    return v;
}

QString selecaoContas(const std::optional<int>& codigo, const std::optional<QString>& nome, const std::optional<QString>& cidade,
                      const std::optional<Cadastro>& cadastro, bool ordemCodigo, QVariantMap& p)
{
    QString sql = QStringLiteral("SELECT C.COD_CAD, C.NOME_CAD, C.ORIG_CAD, C.FONE1_CAD, C.FONE2_CAD FROM CAD_CONTAS_PAGAR C "
                                 "WHERE (C.COD_CAD > 0)");
    if (codigo) {
        sql += QStringLiteral(" and (C.Cod_cad = :cod)");
        p[QStringLiteral("cod")] = *codigo;
    }
    if (nome) {
        sql += QStringLiteral(" and (C.Nome_Cad like :nome)");
        p[QStringLiteral("nome")] = nome->toUpper() + QLatin1Char('%');
    }
    if (cidade) {
        sql += QStringLiteral(" and (C.Cid_Cad like :cidade)");
        p[QStringLiteral("cidade")] = cidade->toUpper() + QLatin1Char('%');
    }
    if (cadastro) sql += condicaoCadastro(*cadastro, QStringLiteral("C."));
    sql += ordemCodigo ? QStringLiteral(" ORDER BY C.COD_CAD") : QStringLiteral(" ORDER BY C.NOME_CAD, C.COD_CAD");
    return sql;
}

QString condicaoCadastro(Cadastro c, const QString& alias)
{
    switch (c) {
    case Cadastro::Vendedor: return QStringLiteral(" and %1cod_Cad_V > 0").arg(alias);
    case Cadastro::Funcionario: return QStringLiteral(" and %1cod_Cad_Fun > 0").arg(alias);
    case Cadastro::Fornecedor: return QStringLiteral(" and %1cod_Cad_for > 0").arg(alias);
    case Cadastro::Transportador: return QStringLiteral(" and %1cod_Cad_t > 0").arg(alias);
    case Cadastro::Diversas: return QStringLiteral(" and %1Orig_cad='DIVERSAS'").arg(alias);
    }
    return {};
}

QString condicaoTipoTitulo(Cadastro c)
{
    static const char* const tipos[] = {"VE", "FU", "FO", "TR", "DI"};
    return QStringLiteral(" and C.TIP_TIT='%1'").arg(QLatin1String(tipos[int(c)]));
}

QString marcaBoleto(const QString& bolRec)
{
    return bolRec.trimmed() == QLatin1String("T") ? QStringLiteral("R") : QStringLiteral("NR");
}

void novoRetrato(TdtmAplicativo& a)
{
    if (!a.dtbAplicativoMrg.connected())
        a.dtmConectBancoMrg(true);
    a.ibtAplicativoMrg.rollback();
    a.ibtAplicativoMrg.start();
}

Molde::Molde(TfrmRdp& rdp, FileExcel* excel, QProgressBar* progresso) : r(rdp), m_excel(excel), m_progresso(progresso)
{
    if (m_progresso) {
        m_progresso->setMaximum(500);
        m_progresso->setValue(0);
    }
}

Molde::~Molde()
{
    // A run stopped half-way leaves no report behind.
    if (m_aberto && r.aberto())
        r.RDPAborta();
}

void Molde::abre(int larg, const QString& titulo, const QStringList& linhasTitulo, const QDate& hoje)
{
    largura = larg;
    r.RDPAbrir(true, 6, largura, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    m_aberto = true;
    if (m_excel)
        m_excel->File_Excel(QStringLiteral("ABRE"), {});
    r.RDPCabecalho(titulo);
    linha = r.RDPTitulo(int(linhasTitulo.size()), 6, linhasTitulo);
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

void Molde::TestaEnd(int n)
{
    if (linha > r.UltimaLinha - n) {
        // A line being built waits while the page changes.
        const QString emConstrucao = r.LinhaImpressao;
        r.LinhaImpressao = QString(largura, QLatin1Char(' '));
        r.RDPRodape();
        linha = r.RDPTitulo(0, 0, {});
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

void Molde::imprime()
{
    r.RDPPrintAjuste(linha);
    ++linha;
}

void Molde::regua()
{
    em(1, QString(largura, QLatin1Char('-')));
    imprime();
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
    if (!m_progresso)
        return;
    m_progresso->setValue(m_progresso->value() + 1);
    if (m_progresso->value() >= m_progresso->maximum())
        m_progresso->setValue(0);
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
    }
}

} // namespace vk::pagar::relatorio
