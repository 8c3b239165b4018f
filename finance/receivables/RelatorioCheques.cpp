#include "RelatorioCheques.h"

#include <core/frmRdp.h>
#include <data/RecordApi.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QDate>

namespace vk::receber {

void imprimeLoteCheques(TfrmRdp& r, RecordApi& receber, int lote)
{
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    const auto dinheiro = [&](const QVariant& v) {
        return vk::ui::formatNumber(vk::decimalOf(v).value_or(vk::Decimal()), 2, formato);
    };
    const auto data = [](const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    const QString regua(135, QLatin1Char('-'));
    r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 0;
    const auto ImprimeTitulo = [&] {
        r.RDPCabecalho(QStringLiteral("Relatório de conferência de cheques"));
        r.RDPAjustaLinha(1, QStringLiteral("Cliente"), E);
        r.RDPAjustaLinha(51, QStringLiteral("Emissão"), E);
        r.RDPAjustaLinha(65, QStringLiteral("Banco"), E);
        r.RDPAjustaLinha(79, QStringLiteral("Agencia"), D);
        r.RDPAjustaLinha(82, QStringLiteral("Conta"), E);
        r.RDPAjustaLinha(105, QStringLiteral("N. Cheque"), D);
        r.RDPAjustaLinha(108, QStringLiteral("Vencimento"), E);
        r.RDPAjustaLinha(133, QStringLiteral("Valor cheque"), D);
        r.RDPPrintAjuste(6);
        r.RDPAjustaLinha(5, QStringLiteral("Emitente"), E);
        r.RDPAjustaLinha(35, QStringLiteral("Entregue a..."), E);
        r.RDPAjustaLinha(65, QStringLiteral("Observação"), E);
        r.RDPAjustaLinha(105, QStringLiteral("Atv/bxd/ret"), E);
        r.RDPAjustaLinha(130, QStringLiteral("Lote"), D);
        r.RDPPrintAjuste(7);
        r.RDPLinha(8, 1, false, E, regua);
        linha = 9;
    };
    const auto TestaEnd = [&](int n) {
        if (r.UltimaLinha - n < linha) {
            r.RDPRodape();
            ImprimeTitulo();
        }
    };
    ImprimeTitulo();
    vk::Decimal total;
    for (const QVariantMap& c : receber.linhas(QStringLiteral("CHEQUES"), QStringLiteral("cod_cheque > 0 and nro_lote = :l"),
                                               {{QStringLiteral("l"), lote}}, QStringLiteral("Data_Ven"))) {
        TestaEnd(3);
        QString cliente;
        const int codCli = c.value(QStringLiteral("COD_CLI")).toInt();
        if (codCli > 0) {
            const QVariantMap cl = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c and ATIVO = 'A'"),
                                                         {{QStringLiteral("c"), codCli}}, QStringLiteral("NOME"));
            if (!cl.isEmpty()) cliente = (QString::number(codCli) + QLatin1Char('-') + cl.value(QStringLiteral("NOME")).toString()).left(40);
        }
        r.RDPAjustaLinha(1, cliente, E);
        r.RDPAjustaLinha(51, data(c.value(QStringLiteral("DATA_EMI"))), E);
        r.RDPAjustaLinha(65, c.value(QStringLiteral("COD_BAN")).toString(), E);
        r.RDPAjustaLinha(77, c.value(QStringLiteral("NRO_AGE")).toString(), D);
        r.RDPAjustaLinha(82, c.value(QStringLiteral("NRO_CTA")).toString(), E);
        r.RDPAjustaLinha(105, c.value(QStringLiteral("NRO_CHQ")).toString(), D);
        r.RDPAjustaLinha(108, data(c.value(QStringLiteral("DATA_VEN"))), E);
        r.RDPAjustaLinha(133, dinheiro(c.value(QStringLiteral("VLR_CHQ"))), D);
        r.RDPPrintAjuste(linha++);
        r.RDPAjustaLinha(5, c.value(QStringLiteral("NOM_CHQ")).toString(), E);
        r.RDPAjustaLinha(35, c.value(QStringLiteral("REPASSADO_A")).toString(), E);
        r.RDPAjustaLinha(65, c.value(QStringLiteral("OBSERV1")).toString(), E);
        r.RDPAjustaLinha(104, QStringLiteral("|   |   |   |"), E);
        // The box of the state: active, compensated; and returned beside it.
        r.RDPAjustaLinha(c.value(QStringLiteral("CHQ_COMP")).toString() != QLatin1String("F") ? 110 : 106, QStringLiteral("X"), D);
        if (c.value(QStringLiteral("CHQ_RETORNADO")).toString() == QLatin1String("T")) r.RDPAjustaLinha(114, QStringLiteral("X"), D);
        r.RDPAjustaLinha(130, c.value(QStringLiteral("NRO_LOTE")).toString(), D);
        r.RDPPrintAjuste(linha++);
        r.RDPLinha(linha++, 1, false, E, regua);
        total += vk::decimalOf(c.value(QStringLiteral("VLR_CHQ"))).value_or(vk::Decimal());
    }
    TestaEnd(2);
    ++linha;
    r.RDPLinha(linha, 110, true, D, QStringLiteral("Total final"));
    r.RDPLinha(linha, 133, true, D, vk::ui::formatNumber(total, 2, formato));
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::receber
