#include "RegistroCaixas.h"

#include "ArquivosCaixa.h"

#include "data/RecordApi.h"

#include <QVariantMap>

namespace vk::caixas {

QString Caixa::linhaDaLista() const
{
    return QStringLiteral(" %1 - %2").arg(nro, 2, 10, QLatin1Char('0')).arg(operador);
}

QList<Caixa> CaixasDoRegistro(RecordApi& principal)
{
    QList<Caixa> lista;
    for (const QVariantMap& l : principal.linhas(QStringLiteral("MER_CAIXAS"), QStringLiteral("1 = 1"), {}, QStringLiteral("NRO_CAI"))) {
        Caixa c;
        const auto t = [&](const char* k) { return l.value(QLatin1String(k)).toString(); };
        c.nro = l.value(QStringLiteral("NRO_CAI")).toInt();
        c.operador = t("OPE_CAI");
        c.pasta = PastaDoCaixa(t("DRIVE"));
        c.pastaServidor = PastaDoCaixa(t("DRIVESERVER"));
        c.pastaBase = PastaDoCaixa(t("DRIVEBASE"));
        c.pastaModeloNovo = PastaDoCaixa(t("PATH_CAIXA_V2"));
        c.driveTxt = t("DRIVETXT");
        c.nroSerie = t("NRO_SERIE");
        c.porta = t("PORTA");
        c.aliasBase = t("ALIAS_BASE");
        c.aliasServer = t("ALIAS_SERVER").trimmed();
        c.podeEnviar = t("PODEENVIAR").trimmed();
        c.selectt = t("SELECTT").trimmed();
        c.nroCupom = l.value(QStringLiteral("NRO_CUPOM")).toInt();
        c.codVen = l.value(QStringLiteral("COD_VEN")).toInt();
        lista.append(c);
    }
    return lista;
}

QList<Caixa> CaixasParaAbrir(RecordApi& principal)
{
    QList<Caixa> lista;
    for (const Caixa& c : CaixasDoRegistro(principal))
        if (c.fechado() && !c.modeloNovo()) lista.append(c);
    return lista;
}

QList<Caixa> CaixasParaFechar(RecordApi& principal)
{
    QList<Caixa> lista;
    for (const Caixa& c : CaixasDoRegistro(principal))
        if (!c.fechado() && !c.modeloNovo()) lista.append(c);
    return lista;
}

QList<Caixa> CaixasDoTipo(RecordApi& principal, bool modeloNovo)
{
    QList<Caixa> lista;
    for (const Caixa& c : CaixasDoRegistro(principal))
        if (c.modeloNovo() == modeloNovo) lista.append(c);
    return lista;
}

void GravaEstadoCaixa(RecordApi& principal, int nroCaixa, bool fechado, int nroCupom)
{
    QVariantMap p{{QStringLiteral("n"), nroCaixa}, {QStringLiteral("e"), fechado ? QStringLiteral("T") : QStringLiteral("F")}};
    QString set = QStringLiteral("PODEENVIAR = :e");
    if (nroCupom >= 0) {
        // Only ever raised: a desk's last receipt number does not go back.
        set += QStringLiteral(", NRO_CUPOM = maxvalue(coalesce(NRO_CUPOM, 0), :c)");
        p.insert(QStringLiteral("c"), nroCupom);
    }
    principal.UPDATEFILE(QStringLiteral("MER_CAIXAS"), set, QStringLiteral("NRO_CAI = :n"), p);
}

} // namespace vk::caixas
