#include "dtmNFE.h"

#include "dtmAplicativo.h"
#include "frmPathIB.h"

#include <core/base/frmfuncvkq.h>

TdtmNFE* dtmNFE = nullptr;

TdtmNFE::TdtmNFE(LocalizadorBancos& locais) : RecordApi(QStringLiteral("dtmNFE"))
{
    if (!dtmNFE) dtmNFE = this;
    auto t = std::make_unique<vk::db::Table>(mainDb, QStringLiteral("CONFIGNFE"));
    m_tables.add(QStringLiteral("ConfigNFE"), t.get());
    m_owned[QStringLiteral("ConfigNFE")] = std::move(t);

    PathBanco = localizaBanco(locais, QLatin1String(kAlias), QLatin1String(kArquivo));
    dtbNFE.setParams(parametrosConexao(NomeBancoFirebird(PathBanco)));
}

TdtmNFE::~TdtmNFE()
{
    try {
        dtmConectBanco(false);
    } catch (const std::exception&) {
    }
    if (dtmNFE == this) dtmNFE = nullptr;
}

void TdtmNFE::dtmConectBanco(bool conecta)
{
    if (!conecta) {
        for (const auto& e : m_tables.entries()) e.table->Close();
        mainTx.rollback();
        dtbNFE.disconnect();
        return;
    }
    if (!dtbNFE.connected()) {
        dtbNFE.connect();
        mainTx.start();
    }
}

bool TdtmNFE::dtmNFECommit(vk::db::Table* table)
{
    return commitConvention(table);
}

void TdtmNFE::dtmNFEOpen(const QStringList& keywords)
{
    dtmConectBanco(true);
    m_tables.open(keywords);
}

void TdtmNFE::dtmNFEClose(const QStringList& keywords)
{
    m_tables.close(keywords);
}

vk::db::Query* TdtmNFE::selectQuery(const QString& mode)
{
    vk::db::Query* q = RecordApi::selectQuery(mode);
    if (q && q != &qrySelectMrg) dtmConectBanco(true);
    return q;
}

int TdtmNFE::RegimeTributacao(const QString& cnpj)
{
    const QVariantMap linha = cnpj.isEmpty()
                                  ? primeiraLinha(QStringLiteral("ConfigNfe"), QStringLiteral("1=1"), {}, QStringLiteral("Cod_reg_Trib"))
                                  : primeiraLinha(QStringLiteral("ConfigNfe"), QStringLiteral("cnpj_emi = :c"), {{QStringLiteral("c"), cnpj}},
                                                  QStringLiteral("Cod_reg_Trib"));
    return linha.value(QStringLiteral("COD_REG_TRIB")).toInt();
}
