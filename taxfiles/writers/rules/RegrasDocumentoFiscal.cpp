#include "RegrasDocumentoFiscal.h"

#include <base/frmfuncvkq.h>

namespace vk::efd {

bool existeParaOFisco(int statusNfe, int resultado)
{
    return situacaoEletronica(statusNfe, resultado) != SituacaoEletronica::NaoAutorizado;
}

QString codSitEfd(SituacaoEletronica situacao, bool extemporaneo)
{
    switch (situacao) {
    case SituacaoEletronica::Autorizado:
        return extemporaneo ? QStringLiteral("01") : QStringLiteral("00");
    case SituacaoEletronica::Cancelado:
        return QStringLiteral("02");
    case SituacaoEletronica::Denegado:
        return QStringLiteral("04");
    case SituacaoEletronica::Inutilizado:
        return QStringLiteral("05");
    case SituacaoEletronica::NaoAutorizado:
        break;
    }
    return QString();
}

QString codSitEfd(int statusNfe, bool extemporaneo)
{
    return codSitEfd(situacaoEletronica(statusNfe), extemporaneo);
}

bool simplesNacional(int crt)
{
    return crt == 1;
}

bool debitaIcmsProprio(int crt)
{
    return !simplesNacional(crt);
}

bool compraComSubstituicao(const QString& cfop)
{
    const QString d = SoNumeros(cfop);
    return d.size() == 4 && d.mid(1) == QLatin1String("403") && (d[0] == QLatin1Char('1') || d[0] == QLatin1Char('2') || d[0] == QLatin1Char('3'));
}

bool creditaIcmsProprio(int crt, const QString& cfop)
{
    return !simplesNacional(crt) && !compraComSubstituicao(cfop);
}

bool codigoDoEstado(const QString& ufEmpresa, const QString& codigo)
{
    const QString uf = ufEmpresa.trimmed().toUpper();
    return uf.size() == 2 && codigo.trimmed().toUpper().startsWith(uf);
}

int cstPcEntrada(int cst)
{
    if (cst >= 50 || cst <= 0) return cst;
    switch (cst) {
    case 5:
        return 75;
    case 6:
        return 73;
    case 7:
        return 71;
    case 8:
        return 74;
    case 9:
        return 72;
    case 49:
        return 98;
    default:
        return 70;
    }
}

} // namespace vk::efd
