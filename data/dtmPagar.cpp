/*
 * Writes payable instalments to CONTASAPAGAR and posts the month's fixed bills and salaries. Both
 * INSERTCONTA overloads feed gravaConta, which lays out the columns and hands them to insereLinha,
 * where the bound INSERT is built; the overloads differ in the module the row goes through.
 * LancarContasFixas_do_Pagar reads its sources through the shared qryprocesso, holds the rows in
 * lists and posts them inside one Operacao. dtmAplicativo must exist before this module is
 * constructed, and configGeral before the monthly posting runs, because both are used without a
 * test.
 */
#include "dtmPagar.h"

#include "Aviso.h"
#include "ConfigGeral.h"
#include "Operacao.h"
#include "dtmAplicativo.h"
#include "dtmGerencia.h"

#include <base/frmfuncvkq.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>

TdtmPagar* dtmPagar = nullptr;

namespace {
// Gives the company code as text because INSERTCONTA takes it so; gravaConta turns it back into a
// number. Without a dtmGerencia the postings carry company 0.
QString empresaAtual() { return QString::number(dtmGerencia ? dtmGerencia->CodigoEmpresa() : 0); }
} // namespace

TdtmPagar::TdtmPagar() : qryprocesso(dtmAplicativo->mainDb)
{
    // The first instance takes the global pointer and a later one leaves it alone, so the
    // destructor must compare before clearing it.
    if (!dtmPagar) dtmPagar = this;
    tblContasApagar = m_tabelas.add(QStringLiteral("ContasAPagar"), QStringLiteral("CONTASAPAGAR"));
    tblContasPagas = m_tabelas.add(QStringLiteral("ContasPagas"), QStringLiteral("CONTASPAGAS"));
    tblCad_Contas_Pagar = m_tabelas.add(QStringLiteral("Cad_Contas_Pagar"), QStringLiteral("CAD_CONTAS_PAGAR"));
    tblIndices = m_tabelas.add(QStringLiteral("Indices"), QStringLiteral("INDICES"));
}

TdtmPagar::~TdtmPagar()
{
    if (dtmPagar == this) dtmPagar = nullptr;
}

// Connecting comes before the tables are opened; closing them by keyword later leaves the
// connection up.
void TdtmPagar::dtmPagarOpen(const QStringList& keywords)
{
    dtmAplicativo->dtmConectBanco(true);
    m_tabelas.tabelas.open(keywords);
}

void TdtmPagar::dtmPagarClose(const QStringList& keywords) { m_tabelas.tabelas.close(keywords); }
void TdtmPagar::dtmPagarClose_Control(const QString& id) { m_tabelas.tabelas.closeControl(id); }

namespace {

// Shared body of both INSERTCONTA overloads. The caller picks the module, and with it the
// transaction the row belongs to; nothing is committed here.
void gravaConta(RecordApi& modulo, int codFor, int codIndice, int parcela, int totalParcelas, int nroNota,
                const QString& nroTitulo, const QString& obs, const QString& nomeFor, const QString& planoConta,
                const QString& tipoTitulo, const QString& bolRec, const QString& vlrPorInd, const QDate& emissao,
                const QDate& vencimento, const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo,
                const vk::Decimal& taxaJurosDia, const QString& empresa, const QString& tipoLigacao, int codLigacao,
                int mesCompetencia, int anoCompetencia)
{
    // Month and year are filled independently: with an issue date of 15/03/2024, a month of 5 and
    // a year of 0 become 5 and 2024.
    if (mesCompetencia == 0) mesCompetencia = ParteDaData(QStringLiteral("MES"), emissao);
    if (anoCompetencia == 0) anoCompetencia = ParteDaData(QStringLiteral("ANO"), emissao);
    // An empty text becomes an invalid variant, which insereLinha skips, so the column is not
    // written as an empty string.
    auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // A new instalment starts with its balance (VLR_SALDO) equal to its full value. Title,
    // observation, payee name and kind are cut here to 20, 50, 50 and 2 characters, so callers may
    // pass longer texts. Numbers of 0, such as a missing invoice or link code, are not null and
    // are written as 0.
    TdtmPagar::insereLinha(modulo, QStringLiteral("CONTASAPAGAR"), {
        {QStringLiteral("COD_FOR"), codFor},
        {QStringLiteral("COD_IND"), codIndice},
        {QStringLiteral("NRO_TIT"), texto(nroTitulo.left(20))},
        {QStringLiteral("NRO_PAR"), parcela},
        {QStringLiteral("NRO_NOTA"), nroNota},
        {QStringLiteral("DATA_EMI"), emissao},
        {QStringLiteral("DATA_VEN"), vencimento},
        {QStringLiteral("VLR_PAR"), vlrParcela},
        {QStringLiteral("VLR_SALDO"), vlrParcela},
        {QStringLiteral("OBS_TIT"), texto(obs.left(50))},
        {QStringLiteral("BOL_REC"), texto(bolRec)},
        {QStringLiteral("VLR_POR_IND"), texto(vlrPorInd)},
        {QStringLiteral("SELECBOL"), QStringLiteral("F")},
        {QStringLiteral("NOM_FOR"), texto(nomeFor.left(50))},
        {QStringLiteral("PLANO_CONTA"), texto(planoConta)},
        {QStringLiteral("TIP_TIT"), texto(tipoTitulo.left(2))},
        {QStringLiteral("TOT_PAR"), totalParcelas},
        {QStringLiteral("VLR_JUROS"), vk::Decimal(0)},
        {QStringLiteral("COD_EMP"), empresa.trimmed().toInt()},
        {QStringLiteral("VLR_TIT"), vlrTitulo},
        {QStringLiteral("TAX_JDIA"), taxaJurosDia},
        {QStringLiteral("VLR_JDIA"), ArredondaCasas(2, PorCento(vlrParcela, taxaJurosDia))},
        {QStringLiteral("TIPO_LIG_QEL"), texto(tipoLigacao)},
        {QStringLiteral("COD_LIG_QEL"), codLigacao},
        {QStringLiteral("COMP_MES"), mesCompetencia},
        {QStringLiteral("COMP_ANO"), anoCompetencia},
    });
}

} // namespace

// Columns, markers and bound values are built in one pass so that their positions match. Table and
// column names cannot be bound as parameters, so they go through checkName before entering the
// statement text. At least one value must not be null, or the column list would be empty.
void TdtmPagar::insereLinha(RecordApi& modulo, const QString& tabela, const std::vector<std::pair<QString, QVariant>>& valores)
{
    std::vector<std::pair<QString, QVariant>> usados;
    QStringList colunas, marcas;
    QVariantMap params;
    for (const auto& [coluna, valor] : valores) {
        if (valor.isNull()) continue;
        usados.emplace_back(coluna, valor);
        colunas << RecordApi::checkName(coluna);
        // The marker number is the count of values already bound, so skipped nulls leave no gap:
        // of three values with the second null, the first and third become :v0 and :v1.
        const QString m = QStringLiteral("v%1").arg(params.size());
        marcas << QLatin1Char(':') + m;
        params.insert(m, valor);
    }
    vk::db::checkValues(modulo.mainDb, tabela, usados);
    vk::db::Query q(modulo.mainDb);
    q.setSql(QStringLiteral("INSERT INTO ") + RecordApi::checkName(tabela) + QStringLiteral(" (") + colunas.join(QLatin1Char(','))
             + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QStringLiteral(")"));
    q.setParams(params);
    q.ExecSQL();
}

// The row goes through the operation's own module, so it is kept or undone with the rest of that
// operation's work.
void TdtmPagar::INSERTCONTA(Operacao& op, int codFor, int codIndice, int parcela, int totalParcelas, int nroNota,
                           const QString& nroTitulo, const QString& obs, const QString& nomeFor,
                           const QString& planoConta, const QString& tipoTitulo, const QString& bolRec,
                           const QString& vlrPorInd, const QDate& emissao, const QDate& vencimento,
                           const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia,
                           const QString& empresa, const QString& tipoLigacao,
                           int codLigacao, int mesCompetencia, int anoCompetencia)
{
    gravaConta(op.aplicativo(), codFor, codIndice, parcela, totalParcelas, nroNota, nroTitulo, obs, nomeFor, planoConta,
               tipoTitulo, bolRec, vlrPorInd, emissao, vencimento, vlrParcela, vlrTitulo, taxaJurosDia, empresa, tipoLigacao,
               codLigacao, mesCompetencia, anoCompetencia);
}

// Uses the global main module directly and takes no part in an Operacao, so the row waits for the
// caller's commit.
void TdtmPagar::INSERTCONTA(int codFor, int codIndice, int parcela, int totalParcelas, int nroNota,
                           const QString& nroTitulo, const QString& obs, const QString& nomeFor,
                           const QString& planoConta, const QString& tipoTitulo, const QString& bolRec,
                           const QString& vlrPorInd, const QDate& emissao, const QDate& vencimento,
                           const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia,
                           const QString& empresa, const QString& tipoLigacao,
                           int codLigacao, int mesCompetencia, int anoCompetencia)
{
    gravaConta(*dtmAplicativo, codFor, codIndice, parcela, totalParcelas, nroNota, nroTitulo, obs, nomeFor, planoConta,
               tipoTitulo, bolRec, vlrPorInd, emissao, vencimento, vlrParcela, vlrTitulo, taxaJurosDia, empresa, tipoLigacao,
               codLigacao, mesCompetencia, anoCompetencia);
}

// The condition enters the statement as written, so values belong in params under the names the
// condition uses. This replaces whatever qryprocesso held, so do not call it while a loop is still
// reading from that query.
void TdtmPagar::DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params)
{
    qryprocesso.setSql(QStringLiteral("DELETE FROM ") + RecordApi::checkName(table));
    qryprocesso.addLine(QStringLiteral("WHERE"));
    // The parentheses keep a condition containing OR as one unit; an empty condition makes invalid
    // SQL instead of deleting the whole table.
    qryprocesso.addLine(QStringLiteral("( ") + where + QStringLiteral(" )"));
    qryprocesso.setParams(params);
    qryprocesso.ExecSQL();
}

// Works in two steps: a quick look at the month kept in the settings, then the same look again
// under a lock before anything is posted. A false result means this call posted nothing, either
// because the month was already done or because another workstation holds the lock.
bool TdtmPagar::LancarContasFixas_do_Pagar(const QDate& hoje)
{
    const int ano = hoje.year();
    const int mes = hoje.month();
    auto jaLancado = [&] {
        const int ultMes = int(configGeral->BuscaNumero(QStringLiteral("nMes_Lancado_Cp")));
        const int ultAno = int(configGeral->BuscaNumero(QStringLiteral("nAno_Lancado_Cp")));
        // The year is compared before the month: in 1/2025 with 12/2024 kept, the month is still
        // to post. A clock set back to 11/2024 counts as posted, so earlier months are not posted
        // again.
        return !(ano > ultAno || (ano == ultAno && mes > ultMes));
    };
    // On most starts the month is done already, and this leaves before any operation or lock is
    // begun.
    if (jaLancado()) return false;

    // The month is one store: its claim, its postings and the month kept in the settings.
    // Inside a caller's operation it is part of it, and the caller's commit decides.
    Operacao op({.aplicativo = dtmAplicativo});
    // Claim the month: the one GERADOR row is locked by this workstation's transaction until
    // the commit below, so a second workstation starting now finds it held and posts nothing.
    vk::db::Query trava(op.aplicativo().mainDb);
    try {
        // WITH LOCK takes the lock as the row is fetched, so the query has to be opened although
        // its value is not used.
        trava.setSql(QStringLiteral("SELECT CODIGO FROM GERADOR WITH LOCK"));
        trava.Open();
        // Closing ends the cursor only; the row lock lasts as long as the transaction.
        trava.Close();
    } catch (const vk::db::DbError& e) {
        // A conflict means another transaction holds the row, which is an expected outcome and not
        // an error; other database errors go up to the caller.
        if (e.isLockConflict()) return false;
        throw;
    }
    try {
        if (jaLancado()) { // another workstation posted and committed meanwhile
            // Nothing was written, but the operation still has to be ended so that the lock is not
            // held on.
            op.commit().exige();
            return false;
        }
        const QString empresa = empresaAtual();
        const QString obs = QStringLiteral("Lancamento Automatico de Inicio de Mes");

        // One posting to make, copied out of the query. The salary rows leave dia at 0, because
        // their due date does not use it.
        struct Lanc { int cod; QString nome; vk::Decimal valor; int dia; };
        QList<Lanc> diversas;
        qryprocesso.setSql(QStringLiteral("Select * from CAD_CONTAS_PAGAR "));
        qryprocesso.addLine(QStringLiteral("where Orig_cad='DIVERSAS' and vlr_lan>0 and Lanc_vlr='T'"));
        for (qryprocesso.Open(); !qryprocesso.Eof(); qryprocesso.Next())
            diversas.append({qryprocesso.FieldByName(QStringLiteral("Cod_cad")).AsInteger(),
                             qryprocesso.FieldByName(QStringLiteral("Nome_cad")).AsString(),
                             qryprocesso.FieldByName(QStringLiteral("Vlr_Lan")).AsDecimal(),
                             qryprocesso.FieldByName(QStringLiteral("Dia_lan")).AsInteger()});
        // The rows are in the list by now, so the shared query is free again before the inserts
        // begin.
        qryprocesso.Close();
        for (const Lanc& l : diversas) {
            // A day below 1 counts as the 1st, since QDate would otherwise be invalid.
            int dia = l.dia < 1 ? 1 : l.dia;
            // A day the month lacks falls back to its last one: 31 in April gives 30, and 30 in
            // February gives 28 or 29. Day 30 outside February is left as it is, because those
            // months have it.
            if (dia > 28 && (mes == 2 || dia > 30)) dia = DiasNoMes(mes, ano);
            // The name comes last because gravaConta cuts the title at 20 characters: "M=3 A=2025
            // " takes 11, leaving 9 for the name.
            const QString titulo = QStringLiteral("M=%1 A=%2 %3").arg(mes).arg(ano).arg(l.nome);
            // Posted as instalment 1 of 1, issued today, with competence given explicitly so that
            // it is the month being posted.
            INSERTCONTA(op, l.cod, 0, 1, 1, 0, titulo, obs, l.nome, QString(), QStringLiteral("DI"), QStringLiteral("F"),
                        QStringLiteral("F"), hoje, QDate(ano, mes, dia), l.valor, l.valor, 0, empresa, QString(), 0, mes, ano);
        }

        QList<Lanc> funcionarios;
        qryprocesso.setSql(QStringLiteral("Select * from Mecanico "));
        qryprocesso.addLine(QStringLiteral("where Sal_fun>0 and Lanc_vlr='T'"));
        for (qryprocesso.Open(); !qryprocesso.Eof(); qryprocesso.Next())
            funcionarios.append({qryprocesso.FieldByName(QStringLiteral("Cod_Mec")).AsInteger(),
                                 qryprocesso.FieldByName(QStringLiteral("Nom_Mec")).AsString(),
                                 qryprocesso.FieldByName(QStringLiteral("Sal_Fun")).AsDecimal(), 0});
        qryprocesso.Close();
        // The employee code is not a payee code, so each employee first gets a payee row, whose
        // code the posting then uses. Salaries fall due on the last day of the month.
        for (const Lanc& f : funcionarios) {
            // Within the month's one transaction: the payee rows commit with the postings.
            const int codCad = CriarCadastro_Contas_Pagar(0, 0, 0, f.cod, false);
            const QString titulo = QStringLiteral("M=%1A=%2 %3").arg(mes).arg(ano).arg(f.nome);
            INSERTCONTA(op, codCad, 0, 1, 1, 0, titulo, obs, f.nome, QString(), QStringLiteral("FU"), QStringLiteral("F"),
                        QStringLiteral("F"), hoje, QDate(ano, mes, DiasNoMes(mes, ano)), f.valor, f.valor, 0, empresa,
                        QString(), 0, mes, ano);
        }

        // These two settings are what jaLancado reads at the next start; without them the same
        // month would be posted again.
        configGeral->Grava_Valor_Referencia(QStringLiteral("nMes_Lancado_Cp"), QString::number(mes));
        configGeral->Grava_Valor_Referencia(QStringLiteral("nAno_Lancado_Cp"), QString::number(ano));
    } catch (...) {
        // Nothing of the month stays half-posted, and the lock is released.
        op.desfaz();
        throw;
    }
    // Told once the month is kept (after the caller's commit when it is part of one). A failed
    // commit is handed up (DbError): nothing of the month was kept.
    op.aoConfirmar([mes, ano] {
        // Month and year are captured by value because, inside a caller's operation, this runs
        // after the function has returned.
        vk::dados::avisa(QString::fromLatin1(kMsgContasPagarAutomaticas) + QStringLiteral("\r\nMes = ") + NomeDoMes(mes)
                         + QStringLiteral(" Ano = ") + QString::number(ano));
    });
    op.commit().exige();
    return true;
}
