/*
 * Sets up the main data module: registers its tables under keywords, points the main and report
 * connections at the same located database, then loads this workstation's card-payment switches
 * and price format. Opening and closing by keyword goes through m_tables, while connecting,
 * committing and rolling back go through the RecordApi base. m_owned owns the table objects and
 * m_tables works with plain pointers to them. Registration has to come before
 * AtivaConfiguracaoTEF, which fetches ConfigTEF by its keyword and is also the step that connects
 * the main database.
 */
#include "dtmAplicativo.h"

#include "ConfigGeral.h"
#include "Operacao.h"
#include "frmPathIB.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QSettings>

TdtmAplicativo* dtmAplicativo = nullptr;

// User and password are resolved separately, so one may come from the environment and the other
// from the file. A variable that is set but empty counts as absent. With neither source the user
// becomes SYSDBA, while the password has no default and stays empty.
vk::db::ConnectParams parametrosConexao(const QString& databaseName, const QString& charset)
{
    vk::db::ConnectParams p;
    p.database = databaseName;
    p.charset = charset;
    // The server account is a setting, never a literal of the program: the environment first,
    // then the program's configuration file shipped beside the executable.
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    const QByteArray envUser = qgetenv("VORLEN_DB_USER");
    const QByteArray envPass = qgetenv("VORLEN_DB_PASSWORD");
    p.user = !envUser.isEmpty() ? QString::fromUtf8(envUser) : conf.value(QStringLiteral("banco/usuario"), QStringLiteral("SYSDBA")).toString();
    p.password = !envPass.isEmpty() ? QString::fromUtf8(envPass) : conf.value(QStringLiteral("banco/senha")).toString();
    return p;
}

TdtmAplicativo::TdtmAplicativo(LocalizadorBancos& locais) : RecordApi(QStringLiteral("dtmAplicativo")), qryBloqueio(mainDb), qryConfigGeral(mainDb)
{
    // Like every data module, it is reachable through its global while it is being created.
    if (!dtmAplicativo) dtmAplicativo = this;
    // The tables opened by keyword, in the module's order.
    auto add = [this](const char* keyword, const char* table, const QString& order = {}) {
        auto t = std::make_unique<vk::db::Table>(mainDb, QLatin1String(table));
        // m_tables must take the raw pointer before the next line moves t into m_owned, because
        // the move leaves t null. The table itself does not change address, so the stored pointer
        // stays valid while m_owned keeps the entry.
        m_tables.add(QLatin1String(keyword), t.get(), {}, order);
        m_owned[QLatin1String(keyword)] = std::move(t);
    };
    add("Notafiscal_ref", "NOTAFISCAL_REF");
    add("Creditos_for", "CREDITO_FORNECEDOR");
    add("Cte", "CTE");
    add("ParcelasTMP", "PARCELAS_TMP");
    add("FormatMrg", "FORMATMRG");
    add("sites_Web", "SITES_WEB");
    add("Controle_comissaoOPE", "CONTROLE_COMISSAOOPE");
    add("ReducaoZ", "REDUCAOZ");
    add("ECF_PC_ECF", "EFD_PC_ECF");
    add("NumeroNF", "NUMERO_NF");
    add("Mercadorias", "MERCADORIAS");
    add("Receituario", "RECEITUARIO", QStringLiteral("NOM_MER"));
    add("RECEITA", "RECEITA", QStringLiteral("DATA_OPE"));
    add("ITENSReceita", "ITENSRECEITA", QStringLiteral("COD_MER"));
    add("CONFIGRECEITA", "CONFIGRECEITA");
    add("TECNICOAGRICOLA", "TECNICOAGRICOLA", QStringLiteral("NOM_TEC"));
    {
        // Registered by hand because the add helper has no way to pass the callback that narrows
        // the table.
        auto t = std::make_unique<vk::db::Table>(mainDb, QStringLiteral("CONFIGTEF"));
        // This workstation's row only.
        m_tables.add(QStringLiteral("ConfigTEF"), t.get(), [](vk::db::Table& tb) {
            // The volume serial is read when the callback runs, not at registration. It goes in as
            // a quoted literal because the filter is plain text without bound parameters.
            tb.setFilter(QStringLiteral("(SERIE_HD=") + vk::db::quoted(SerialDoVolume(QStringLiteral("C:\\"))) + QStringLiteral(")"));
            tb.setFiltered(true);
        });
        m_owned[QStringLiteral("ConfigTEF")] = std::move(t);
    }
    add("LogEstoque", "LOGESTOQUE", QStringLiteral("COD_MER;DATA_ALT"));
    add("ItensCupom", "ITENSCUPOM");
    add("CupomFiscal", "CUPOM_FISCAL");
    add("ItensPacote", "ITENSPACOTE");
    add("PacoteVenda", "PACOTEVENDA");
    add("LinkValores", "LINKVALORES", QStringLiteral("COD_MER"));
    add("ORDEM_SERVICO", "ORDEM_SERVICO");
    add("SERVICO_ORDEM", "SERVICO_ORDEM");
    {
        // MECANICO and FUNCIONARIO are one table: mechanics only, or all staff.
        auto t = std::make_unique<vk::db::Table>(mainDb, QStringLiteral("MECANICO"));
        m_tables.add(QStringLiteral("MECANICO"), t.get(), [](vk::db::Table& tb) {
            tb.setFilter(QStringLiteral("Mecanico='T'"));
            tb.setFiltered(true);
        }, {}, true);
        // Both keywords share one Table object, so whichever callback ran last decides what the
        // two of them show. That is why this one clears the filter and its flag explicitly:
        // otherwise the staff list would keep the mechanics-only filter. Ownership is stored once,
        // under MECANICO.
        m_tables.add(QStringLiteral("FUNCIONARIO"), t.get(), [](vk::db::Table& tb) {
            tb.setFilter(QString());
            tb.setFiltered(false);
        }, {}, true);
        m_owned[QStringLiteral("MECANICO")] = std::move(t);
    }
    add("ITENS_ORDEM", "ITENS_ORDEM");
    add("ObsCorpoNota", "OBSCORPONOTA");
    add("Comissaopro", "COMISSAOPRO");
    add("TRANSPORTADORES", "TRANSPORTADORES", QStringLiteral("NOME_TRA"));
    add("Info_Adc_item", "INFO_ADC_ITEM");
    add("Itens_Nota", "ITENS_NOTA");
    add("Nota_Fiscal", "NOTA_FISCAL", QStringLiteral("DATA_EMI"));
    add("LotesCompra", "LOTES_COMPRA");
    add("compras", "COMPRAS");
    add("ItensCompra", "ITENSCOMPRA");
    add("EstoqueEmpresa", "ESTOQUE_EMPRESA");
    add("TrocaMercadoria", "TROCAMERCADORIAS");
    add("Pedido_Troca", "PEDIDO_TROCA");
    add("Grades_Produtos_P", "GRADES_PRODUTOS_P", QStringLiteral("REF_MER"));
    add("Produtos_Cli", "PRODUTOS_CLI");
    add("Veiculos", "VEICULOS");
    add("Manifesto", "MANIFESTO");
    add("Itens_Manifesto", "ITENS_MANIFESTO");
    add("Log_bicos_bomba", "LOG_BICOS_BOMBA");
    add("Mov_Saldo_Flex", "MOV_SALDO_FLEX");
    add("Pedidocompras", "PEDIDOCOMPRAS");
    add("ItensPedidocompra", "ITENSPEDIDOCOMPRA");
    add("Parcelaspedidocompra", "PARCELASPEDIDOCOMPRA");
    add("NF_Repositorio", "NFE_REPOSITORIO");
    add("Itens_Entrega", "ITENS_ENTREGA", QStringLiteral("NRO_CUPOM;NRO_CX;NRO_ITEM;DATA_CUPOM"));
    add("Volumes", "VOLUMES");

    // Creation: locate the database by its alias; a location naming the file is used whole.
    PathBanco = localizaBanco(locais, QLatin1String(kAlias), QLatin1String(kArquivo));
    // Both connections receive the same file and account. Each is disconnected before its
    // parameters are replaced.
    for (vk::db::Database* db : {&dtbAplicativo, &dtbAplicativoMrg}) {
        db->disconnect();
        db->setParams(parametrosConexao(NomeBancoFirebird(PathBanco)));
    }
    dtmConectBanco(false);
    dtmConectBancoMrg(false);
    // Connects the main database; a failure to connect reaches the caller, one to store this
    // workstation's new row is kept for it (tefGravado).
    tefGravado = AtivaConfiguracaoTEF();
    TravaInclusao = false;
    LogAtivo = false;
}

// The rollback comes before the disconnect, while the transaction still has its connection, and
// its exception is swallowed because one leaving a destructor would end the program. The main
// database is disconnected directly, since dtmConectBanco(false) returns without doing it. The
// global is cleared only when it points to this object, so destroying a second instance leaves the
// first one reachable.
TdtmAplicativo::~TdtmAplicativo()
{
    try {
        ibtAplicativo.rollback();
    } catch (const std::exception&) {
    }
    dtbAplicativo.disconnect();
    dtmConectBanco(false);
    dtmConectBancoMrg(false);
    if (dtmAplicativo == this) dtmAplicativo = nullptr;
}

void TdtmAplicativo::dtmConectBanco(bool conecta)
{
    if (!conecta) return; // the main database stays connected for the whole run
    conectaGarantindoGerador();
}

void TdtmAplicativo::dtmConectBancoMrg(bool conecta)
{
    conectaRelatorio(conecta);
}

vk::Gravacao TdtmAplicativo::dtmCommit(vk::db::Table* table)
{
    return commitConvention(table);
}

// Everything uncommitted in the main transaction goes, not just the last edit. The product row
// lock taken by blockRecnoMercadoria ends here too, which is what tblMercadoriasAfterCancel relies
// on.
void TdtmAplicativo::dtmRollback()
{
    rollbackConvention();
}

void TdtmAplicativo::dtmAplicativoOpen(const QStringList& keywords)
{
    m_tables.open(keywords);
}

void TdtmAplicativo::dtmAplicativoclose(const QStringList& keywords)
{
    m_tables.close(keywords);
}

void TdtmAplicativo::dtmAplicativoclose_Control(const QString& id)
{
    m_tables.closeControl(id);
}

// The leading "0" turns an empty setting into a valid number. An empty text or "1" ends as 3
// decimals with the three-place format; "2" becomes "02", giving 2 decimals and the two-place
// format; "abc" becomes "0abc", fails to convert and changes nothing. A null configGeral is
// treated like an empty setting.
void TdtmAplicativo::leCasasDecimaisVenda()
{
    const QString dec = configGeral ? configGeral->Busca_Valor_Referencia(QStringLiteral("edtMerDecVenda")) : QString();
    bool ok = false;
    const int casas = (QStringLiteral("0") + dec).toInt(&ok);
    if (!ok) return; // not a number: the format stays as it was
    // No choice made yet (a database from before the installation's defaults) must not round
    // sale prices to whole units: it keeps the three decimals its format shows.
    CasasDecimaisVenda = casas < 2 ? 3 : casas;
    FormatoValorVenda = casas == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.000");
}

// Looks for the row of this machine's C: volume serial, creates it when absent, then reads it back
// with a separate select, so new and existing workstations follow the same path into the switches.
// It can be called again later, because the switches are reset before they are read.
bool TdtmAplicativo::AtivaConfiguracaoTEF()
{
    dtmConectBanco(true);
    bool gravou = true;
    // The rest never stops start-up: a failure leaves the switches as far as they were set.
    try {
        const QString serial = SerialDoVolume(QStringLiteral("C:\\"));
        const QString onde = QStringLiteral("Serie_Hd = :serie");
        const QVariantMap p{{QStringLiteral("serie"), serial}};
        vk::db::Table* tef = tabela(QStringLiteral("ConfigTEF"));
        if (primeiraLinha(QStringLiteral("ConfigTef"), onde, p, QStringLiteral("Serie_Hd")).isEmpty()) {
            // The table is opened directly here, not through m_tables.open, so its filter state is
            // set by hand.
            tef->setFiltered(false);
            tef->Open();
            tef->Append();
            tef->FieldByName(QStringLiteral("SERIE_HD")).setValue(serial);
            // A new workstation starts with card payments off, so the read further down leaves all
            // the switches false until someone enables them.
            tef->FieldByName(QStringLiteral("TEF_HABILITADO")).setValue(QStringLiteral("F"));
            tef->FieldByName(QStringLiteral("TEF_VISA_MASTER")).setValue(QStringLiteral("F"));
            tef->FieldByName(QStringLiteral("TEF_BANRISUL")).setValue(QStringLiteral("F"));
            tef->FieldByName(QStringLiteral("NUM_VIAS_CUPOM")).setValue(1);
            tef->FieldByName(QStringLiteral("ECF_TERMICA")).setValue(QStringLiteral("T"));
            tef->FieldByName(QStringLiteral("FORMA_CHQ")).setValue(QString(QLatin1String("")));
            tef->FieldByName(QStringLiteral("FORMA_CRT")).setValue(QString(QLatin1String("")));
            tef->FieldByName(QStringLiteral("FORMA_PRZ")).setValue(QString(QLatin1String("")));
            // Part of the caller's operation when one is open (the configuration's save).
            Contexto modulos;
            modulos.aplicativo = this;
            Operacao op(modulos);
            op.aplicativo();
            tef->Post();
            // A commit that did not store the row does not stop the method: reading goes on, and
            // the verdict travels back as the return value, which the constructor keeps in
            // tefGravado.
            gravou = op.commit().gravou();
            tef->Close();
        }
        // linha owns the open query; q and the ligado lambda only borrow it, so neither may be
        // used beyond this scope.
        const auto linha = abreSelecao(QStringLiteral("ConfigTef"), onde, p);
        vk::db::Query& q = *linha;
        // Cleared first so that values from an earlier call do not survive when the row is missing
        // or card payments have since been turned off.
        TefHabilitado = TefVisaMaster = TefSitef = TefCodFormaPrz = TefFormaChq = TefCodFormaChq = TefFormaCrt =
            TefCodFormaCrt = TefEcfTermica = false;
        TefNumViasCupom = 1;
        auto ligado = [&q](const char* column) { return q.FieldByName(QLatin1String(column)).AsString() == QLatin1String("T"); };
        // TEF_HABILITADO governs the other columns. The row created above holds ECF_TERMICA = T
        // but TEF_HABILITADO = F, so TefEcfTermica still ends false and the number of copies stays
        // 1.
        if (!q.Eof() && ligado("TEF_HABILITADO")) {
            TefHabilitado = true;
            TefVisaMaster = ligado("TEF_VISA_MASTER");
            TefSitef = ligado("TEF_SITEF");
            TefCodFormaPrz = ligado("COD_FORMA_PRZ");
            TefFormaChq = ligado("FORMA_CHQ");
            TefCodFormaChq = ligado("COD_FORMA_CHQ");
            TefFormaCrt = ligado("FORMA_CRT");
            TefCodFormaCrt = ligado("COD_FORMA_CRT");
            TefEcfTermica = ligado("ECF_TERMICA");
            TefNumViasCupom = q.FieldByName(QStringLiteral("NUM_VIAS_CUPOM")).AsInteger();
            TefFormaCartao = QStringLiteral("Cartao");
            TefFormaCheque = QStringLiteral("Cheque");
            TefFormaPrazo = QStringLiteral("Venda a Prazo");
        }
        // Runs whether or not card payments are enabled, but an exception in the steps above skips
        // it and leaves the decimals and format as they were.
        leCasasDecimaisVenda();
    } catch (const std::exception&) {
        // Leave no half-made row behind in the table.
        if (vk::db::Table* tef = tabela(QStringLiteral("ConfigTEF")); tef && tef->Active()) {
            // A failure during the insert can leave the table outside Browse, with a row pending
            // that Cancel drops. In Browse nothing is pending and closing is enough.
            if (tef->State() != vk::db::DataSetState::Browse) tef->Cancel();
            tef->Close();
        }
    }
    return gravou;
}
