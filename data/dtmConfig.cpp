/*
 * Opens CONFIG at construction and narrows it by a filter to one key: this machine's volume serial
 * when a row has it as NRO_HD, otherwise the default key. NOVOREGISTRO supplies the default row
 * when it does not exist yet, and dtmConfigRefresh rereads the data later. The first instance
 * built becomes the global dtmConfig, and only that instance clears it again.
 */
#include "dtmConfig.h"

#include "Aviso.h"
#include "Operacao.h"
#include "dtmAplicativo.h"

#include <base/ModelosImpressora.h>
#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

TdtmConfig* dtmConfig = nullptr;

TdtmConfig::TdtmConfig() : tblConfig(dtmAplicativo->mainDb, QStringLiteral("CONFIG"))
{
    if (!dtmConfig) dtmConfig = this;
    try {
        const QString serial = SerialDoVolume(QStringLiteral("C:\\"));
        tblConfig.Open();
        tblConfig.First();
        if (tblConfig.IsEmpty()) NOVOREGISTRO(kChavePadrao);
        bool own = false;
        // The scan comes before the filter is set, because a filtered table would hide rows it has
        // to look through.
        for (tblConfig.First(); !tblConfig.Eof(); tblConfig.Next())
            if (tblConfig.FieldByName(QStringLiteral("NRO_HD")).AsString() == serial) own = true;
        tblConfig.setFilter(QStringLiteral("(Nro_HD=") + vk::db::quoted(own ? serial : kChavePadrao) + QStringLiteral(")"));
        tblConfig.setFiltered(true);
        // Other workstations may have rows while the default one is missing. The filter then shows
        // nothing, and the row added here carries the very key it asks for.
        if (!own && tblConfig.IsEmpty()) NOVOREGISTRO(kChavePadrao);
        tblConfig.First();
    } catch (const std::exception& e) {
        // The failure ends as a message, so the object is still built, possibly with tblConfig
        // closed.
        vk::dados::avisa(QString::fromUtf8(kMsgErroAbrirConfig) + QStringLiteral("\n\r") + QString::fromUtf8(e.what()));
    }
}

TdtmConfig::~TdtmConfig()
{
    if (dtmConfig == this) dtmConfig = nullptr;
}

void TdtmConfig::NOVOREGISTRO(const QString& key)
{
    Operacao op({.aplicativo = dtmAplicativo});
    op.aplicativo();
    if (!tblConfig.Active()) tblConfig.Open();
    tblConfig.Append();
    tblConfig.FieldByName(QStringLiteral("CUPOM_NFISCAL")).setValue(0); // every insert starts with it
    tblConfig.FieldByName(QStringLiteral("NRO_HD")).setValue(key);
    tblConfig.FieldByName(QStringLiteral("MOD_IMP_F")).setValue(codigoDoModelo(kModeloNovaEstacao));
    tblConfig.FieldByName(QStringLiteral("PORTA_COM")).setValue(QStringLiteral("COM1"));
    tblConfig.FieldByName(QStringLiteral("CONTROLE_C")).setValue(1);
    tblConfig.FieldByName(QStringLiteral("NRO_PARCELAS")).setValue(1);
    tblConfig.FieldByName(QStringLiteral("PERIODO_MEDIO")).setValue(30);
    tblConfig.FieldByName(QStringLiteral("TAXA_JD")).setValue(0);
    tblConfig.Post();
    op.commit().exige(); // shown by the opening's message
}

void TdtmConfig::dtmConfigRefresh()
{
    if (tblConfig.Active() && tblConfig.State() == vk::db::DataSetState::Browse) tblConfig.Refresh();
}
