// Cash-desk entries: the entry on the open desk period, the running totals per payment kind
// of the period (parked in the retry queue when the update fails), and the desk helpers.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeralListas.h>
#include <data/FilaEstoque.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <platform/db/DbError.h>

#include <QRegularExpression>

#include <optional>

namespace {

// One running total of MovCaixa touched by a posting: '+' adds the amount to the column, any other
// sign subtracts it.
struct Total {
    const char* coluna;
    char sinal;
};

// What a posting type does: the totals it moves, the side of the cash flow it falls on and how its
// payment form is found. An empty list of totals means the posting is classified and logged but
// changes no desk.
struct TipoLancamento {
    int tipo;
    std::vector<Total> totais;
    char direcao;  // '+', '-', '='
    int formaPadrao; // -1: from the form name with a prefix
    // When set, it is put before the form name and the code is looked up under the joined name;
    // formaPadrao is then not used.
    const char* prefixo;
};

const std::vector<TipoLancamento>& tipos()
{
    // Static, so the list is built once and the pointers that tipoDe returns stay valid.
    static const std::vector<TipoLancamento> t = {
        {1, {{"Vlr_Ent", '+'}}, '+', 1, nullptr},
        {2, {{"Vlr_Sai", '+'}}, '-', 1, nullptr},
        {3, {{"Vlr_Ent", '+'}, {"Ven_vis", '+'}, {"soma_ven", '+'}}, '+', 1, nullptr},
        {4, {{"Ven_pra", '+'}, {"soma_ven", '+'}}, '=', 3, nullptr},
        {5, {{"Vlr_Ent", '-'}, {"Ven_vis", '-'}, {"Est_Ven", '+'}, {"soma_ven", '-'}}, '-', 1, nullptr},
        {6, {{"Ven_pra", '-'}, {"Est_Ven", '+'}, {"soma_ven", '-'}}, '=', 3, nullptr},
        {7, {{"Vlr_Ent", '+'}, {"Vlr_cre", '+'}}, '+', 1, nullptr},
        {8, {{"Vlr_Ent", '-'}, {"Vlr_cre", '-'}, {"Est_cre", '+'}}, '-', 1, nullptr},
        {9, {}, '=', 3, nullptr},
        {10, {{"Vlr_Ent", '+'}, {"Vlr_che", '+'}, {"soma_ven", '+'}}, '+', 2, nullptr},
        {11, {{"Vlr_Ent", '+'}, {"Vlr_che_p", '+'}, {"soma_ven", '+'}}, '+', 4, nullptr},
        {12, {{"Vlr_Ent", '+'}, {"Ven_tic", '+'}, {"soma_ven", '+'}}, '+', 7, nullptr},
        {13, {{"Vlr_Ent", '+'}, {"Ven_out", '+'}, {"soma_ven", '+'}}, '+', 8, nullptr},
        {14, {{"Vlr_Ent", '-'}, {"Vlr_che", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 2, nullptr},
        {15, {{"Vlr_Ent", '-'}, {"Vlr_che_p", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 4, nullptr},
        {16, {{"Vlr_Ent", '-'}, {"Ven_tic", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 7, nullptr},
        {17, {{"Vlr_Ent", '-'}, {"Ven_out", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 8, nullptr},
        {18, {{"Vlr_Ent", '+'}, {"Vlr_cartao", '+'}, {"soma_ven", '+'}}, '+', 5, nullptr},
        {19, {{"Vlr_Ent", '-'}, {"Vlr_cartao", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 5, nullptr},
        {21, {{"Vlr_Sai", '+'}, {"Vlr_Pag", '+'}}, '-', -1, "Contas a Pagar "},
        {22, {{"Vlr_ent", '+'}, {"Est_Pag", '+'}}, '+', -1, "Contas a Pagar "},
        {23, {{"Vlr_Sai", '+'}, {"Baixa_Credito", '+'}}, '-', -1, "Creditos de cliente "},
        {24, {{"Vlr_ent", '+'}, {"Baixa_credito", '-'}}, '+', -1, "Creditos de cliente "},
        {25, {{"Vlr_Ent", '+'}, {"Vlr_cartao_Deb", '+'}, {"soma_ven", '+'}}, '+', 6, nullptr},
        {26, {{"Vlr_Ent", '-'}, {"Vlr_cartao_Deb", '-'}, {"Est_ven", '+'}, {"soma_ven", '-'}}, '-', 6, nullptr},
        {101, {{"Vlr_ent", '+'}, {"Vlr_troco_amigo", '+'}}, '+', 1, nullptr},
        {102, {{"Vlr_Sai", '+'}, {"Vlr_troco_amigo", '-'}}, '-', 1, nullptr},
    };
    return t;
}

// Gives null for a number the table lacks, such as 20; LancaCaixa then posts nothing and leaves
// the classification at its defaults.
const TipoLancamento* tipoDe(int tipo)
{
    for (const auto& t : tipos())
        if (t.tipo == tipo) return &t;
    return nullptr;
}

// The queue's condition of a desk update: the desk type, or one period.
QString condicaoTexto(const QString& tipoCaixa, int periodo)
{
    // A given period takes precedence over the desk type: period 15 gives "Nro_cai=15", while
    // period 0 with type A gives "Tipo_caixa='A'". interpretaCondicao has to recognise both forms,
    // so the two functions change together.
    if (periodo > 0) return QStringLiteral("Nro_cai=") + QString::number(periodo);
    return QStringLiteral("Tipo_caixa=") + vk::db::quoted(tipoCaixa);
}

// Reads a queued condition back; false when it is not one the program writes.
bool interpretaCondicao(const QString& texto, QString& where, QVariantMap& params)
{
    // Anchored at both ends, so text before or after the condition makes it fail. The value may
    // have up to 10 characters, a doubled quote counting as one.
    static const QRegularExpression tipo(QStringLiteral("^\\s*Tipo_caixa\\s*=\\s*'((?:[^']|''){0,10})'\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Nine digits at most, so the number always fits an int.
    static const QRegularExpression periodo(QStringLiteral("^\\s*Nro_cai\\s*=\\s*(\\d{1,9})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    if (auto m = tipo.match(texto); m.hasMatch()) {
        where = QStringLiteral("Tipo_caixa = :tipo");
        // Undoes the doubling of quotes, since the value now travels as a parameter and not inside
        // the SQL text.
        params.insert(QStringLiteral("tipo"), m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
        return true;
    }
    if (auto m = periodo.match(texto); m.hasMatch()) {
        where = QStringLiteral("Nro_cai = :nro");
        params.insert(QStringLiteral("nro"), m.captured(1).toInt());
        return true;
    }
    return false;
}

} // namespace

// Turns a payment form name into its code: fixed codes for the known names, then the
// formaPagamento table, and at last a new row there. The comparisons are with upper-case names,
// which is how LancaCaixa passes them. An empty name gives the default and never reaches the
// table.
int TfrmFuncoesAplicativo::codigoFormaPagamento(const QString& nome, int padrao)
{
    if (nome.isEmpty()) return padrao;
    if (nome == QLatin1String("DINHEIRO") || nome == QLatin1String("VENDA A VISTA")) return 1;
    if (nome == QLatin1String("VENDA A PRAZO")) return 3;
    if (nome == QLatin1String("CHEQUE")) return 2;
    if (nome == QLatin1String("CHEQUE PRE")) return 4;
    if (nome == QLatin1String("TICKET")) return 7;
    if (nome == QLatin1String("OUTROS")) return 8;
    // Cards are matched by containment and in four spellings, so "CARTAO CREDITO VISA" is also 5.
    // The other fixed names must match exactly.
    for (const char* c : {"CARTAO CREDITO", "CARTÃO CREDITO", "CARTAO CRÉDITO", "CARTÃO CRÉDITO"})
        if (nome.contains(QString::fromUtf8(c))) return 5;
    for (const char* c : {"CARTAO DEBITO", "CARTÃO DEBITO", "CARTAO DÉBITO", "CARTÃO DÉBITO"})
        if (nome.contains(QString::fromUtf8(c))) return 6;
    if (nome == QLatin1String("PIX")) return 9;
    vk::db::Query& q = *m_qry;
    // The link column holds the name the program uses, apart from the name shown in for_nom, so a
    // form renamed there is still found.
    if (aplicativo().SelectFileQry(q, QStringLiteral("formaPagamento"), QStringLiteral("for_link_vorlen = :n"), QStringLiteral("for_cod"),
                                     {{QStringLiteral("n"), nome}})) {
        const int cod = q.Fields(0).AsInteger();
        q.Close();
        return cod;
    }
    q.Close();
    const int cod = aplicativo().BuscaUltimo(QStringLiteral("for_cod"), QStringLiteral("formaPagamento"));
    // The name goes into both for_nom and for_link_vorlen; the second is what the next look-up
    // searches, so the same name does not create another row.
    aplicativo().INSERTFILE(QStringLiteral("formaPagamento"), {
        QStringLiteral("for_cod"), QString::number(cod), QStringLiteral("for_nom"), nome, QStringLiteral("for_link_vorlen"), nome,
        QStringLiteral("for_parcela"), QStringLiteral("N"), QStringLiteral("for_cf_vinc"), QStringLiteral("N"),
        QStringLiteral("for_faz_copia_CF"), QStringLiteral("N"), QStringLiteral("for_tec_dir"), QStringLiteral("0"),
        QStringLiteral("for_prazo_venc"), QStringLiteral("0"), QStringLiteral("for_tem_tef"), QStringLiteral("N"),
        QStringLiteral("for_cod_pdv"), QStringLiteral("0"), QStringLiteral("for_ativa"), QStringLiteral("S"),
        QStringLiteral("for_l_rec"), QStringLiteral("N"), QStringLiteral("for_l_pag"), QStringLiteral("N"),
        QStringLiteral("for_l_cred"), QStringLiteral("N"), QStringLiteral("for_l_extr"), QStringLiteral("N"),
        QStringLiteral("for_l_vds"), QStringLiteral("N"),
    });
    return cod;
}

// Posts an amount to the running totals of a desk: classifies it, logs it, replays the queue, then
// updates MovCaixa or parks the update when the database refuses it. The result is left in
// classificacao, which GravaHistorico_ reads for its own row. With periodo at 0 or less the desk
// type selects the rows.
void TfrmFuncoesAplicativo::LancaCaixa(int tipo, const QString& tipoCaixa, const vk::Decimal& valor, const QString& forma,
                                       int periodo)
{
    // Reset first, so that an unknown type cannot hand the previous posting's classification to
    // the history row.
    classificacao = ClassificacaoCaixa();
    const QString nomeForma = forma.trimmed().toUpper();
    const vk::Decimal v = ArredondaCasas(2, valor);
    // Written "0" + the amount ("010.5"), the form queued rows keep; a negative amount keeps its
    // sign in front ("-010.5"), so it is posted and replayed as negative, never as zero.
    const QString texto = (v < 0 ? QStringLiteral("-0") : QStringLiteral("0")) + v.abs().toShortString();

    QList<vk::fila::Atribuicao> atribuicoes;
    if (const TipoLancamento* t = tipoDe(tipo)) {
        for (const Total& tot : t->totais)
            atribuicoes.append({QLatin1String(tot.coluna),
                                tot.sinal == '+' ? vk::fila::Atribuicao::Tipo::Soma : vk::fila::Atribuicao::Tipo::Subtrai, texto});
        // With a prefix, form "DINHEIRO" of type 21 becomes "CONTAS A PAGAR DINHEIRO", which is
        // not one of the fixed names and so gets a code of its own from the table. Without one, an
        // empty form name falls back to the type's default.
        classificacao.codForma = t->prefixo ? codigoFormaPagamento((QLatin1String(t->prefixo) + nomeForma).trimmed().toUpper(), 0)
                                            : codigoFormaPagamento(nomeForma, t->formaPadrao);
        classificacao.tipoVlr = QString(QLatin1Char(t->direcao));
        // Exactly one of the three amounts receives the value; the others keep their defaults.
        if (t->direcao == '+') classificacao.vlrEnt = v;
        else if (t->direcao == '-') classificacao.vlrSai = v;
        else classificacao.vlrNeutro = v;
    }
    const QString clausula = vk::fila::textoDaClausula(atribuicoes, false);
    GravaLog_Geral(QStringLiteral("CAIXA"), tipoCaixa + QStringLiteral(" / ") + usuario() + QStringLiteral(" / ") + clausula, false);

    // Parked postings are tried before the new one, while the database may be answering again.
    Ajusta_Caixas_do_Log();

    // Type 9 and unknown types stop here, after the log and the replay. The test has to come
    // before Vlr_Fec is added, or the list would never be empty.
    if (atribuicoes.isEmpty()) return;
    // The closing balance follows the totals in every update. It carries no amount, as the kind
    // SaldoCaixa alone says what to do.
    atribuicoes.append({QStringLiteral("Vlr_Fec"), vk::fila::Atribuicao::Tipo::SaldoCaixa, {}});
    // A posting to a given period changes that period only (a closed one included), never
    // every period of its desk type.
    const QString where = periodo > 0 ? QStringLiteral("Nro_cai = :nro") : QStringLiteral("Tipo_caixa = :tipo");
    const QVariantMap params = periodo > 0 ? QVariantMap{{QStringLiteral("nro"), periodo}} : QVariantMap{{QStringLiteral("tipo"), tipoCaixa}};
    // Only database errors are parked; any other exception reaches the caller. A parked posting
    // counts as done here, so the caller goes on and writes its history row.
    try {
        vk::fila::aplica(aplicativo(), QStringLiteral("MovCaixa"), atribuicoes, where, params);
    } catch (const vk::db::DbError&) {
        // The text is built again because the list now includes Vlr_Fec, so the replay performs
        // the whole update.
        const QString comando = vk::fila::paraFila(vk::fila::textoDaClausula(atribuicoes, false)).left(500);
        const QString condicao = vk::fila::paraFila(condicaoTexto(tipoCaixa, periodo)).left(100);
        vk::db::Query q(aplicativo().mainDb);
        // The product code -9999 marks the row as a desk update, and status 0 makes it eligible
        // for Ajusta_Caixas_do_Log.
        q.setSql(QStringLiteral("Insert into Log_at_Estoque ( cod_mer,timer,comando,Condicao,Status )   Values ( -9999, :t, :c, :w, 0 )"));
        q.setParam(QStringLiteral("t"), SegundosDoDia());
        q.setParam(QStringLiteral("c"), comando);
        q.setParam(QStringLiteral("w"), condicao);
        q.ExecSQL();
    }
}

// Replays the desk updates parked by LancaCaixa. Each row is read back into assignments and a
// condition with parameters, applied and then removed. The stored text itself is never run as SQL,
// and an error in one row neither stops the others nor reaches the caller.
void TfrmFuncoesAplicativo::Ajusta_Caixas_do_Log()
{
    struct Linha {
        QVariant chave;
        QString comando, condicao;
    };
    // The rows are copied out and the selection ends with its block, before the loop deletes from
    // and updates the same table.
    QList<Linha> linhas;
    {
        // Rows set to -1 are left out by the status test, so a refused row is not tried again.
        // RDB$DB_KEY is Firebird's own key of a row, used here because the rows are addressed one
        // by one.
        const auto q = aplicativo().abreSelecao(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral("Cod_Mer = -9999 and (Status is null or Status >= 0)"),
                                                {}, {}, QStringLiteral("RDB$DB_KEY AS CHAVE, COMANDO, CONDICAO"));
        for (; !q->Eof(); q->Next())
            linhas.append({q->FieldByName(QStringLiteral("CHAVE")).value(), vk::fila::daFila(q->FieldByName(QStringLiteral("COMANDO")).AsString()),
                           vk::fila::daFila(q->FieldByName(QStringLiteral("CONDICAO")).AsString())});
    }
    if (linhas.isEmpty()) return;
    // The real columns of MOVCAIXA are what the queued clause is checked against. They are read
    // once for all rows, and only when there is something to replay.
    const QSet<QString> colunas = vk::fila::colunasDaTabela(aplicativo().mainDb, QStringLiteral("MOVCAIXA"));
    // Each row is addressed by its own row key: a replay removes that row only.
    const QString estaLinha = QStringLiteral("RDB$DB_KEY = :chave");
    for (const Linha& l : linhas) {
        const QVariantMap chave{{QStringLiteral("chave"), l.chave}};
        try {
            // An empty command has nothing to apply, so its row is simply removed.
            if (l.comando.isEmpty()) {
                aplicativo().DeleteRegistro(QStringLiteral("Log_at_Estoque"), estaLinha, chave);
                continue;
            }
            QString where;
            QVariantMap params;
            const auto atribuicoes = vk::fila::interpretaClausula(l.comando, colunas);
            if (!atribuicoes || !interpretaCondicao(l.condicao, where, params)) { // not the program's: never run it
                // The row is kept for inspection but drops out of later replays.
                aplicativo().UPDATEFILE(QStringLiteral("Log_at_Estoque"), QStringLiteral("Status = -1"), estaLinha, chave);
                continue;
            }
            vk::fila::aplica(aplicativo(), QStringLiteral("MovCaixa"), *atribuicoes, where, params);
            // Removed only after the update went through: if that throws, this line is skipped and
            // the row stays queued.
            aplicativo().DeleteRegistro(QStringLiteral("Log_at_Estoque"), estaLinha, chave);
        } catch (const std::exception&) {
            // the row stays for the next replay
        }
    }
}

// Chooses the desk type of an entry. With desks controlled per user, anyone but a manager gets the
// desk number found for the user, even when segundoOperador is set. Otherwise the second operator
// gets "2", or "A" when no such desk exists, and everyone else gets "G" as manager or "A". The
// path taken is appended to trace when one is given.
QString TfrmFuncoesAplicativo::tipoCaixaDoLancamento(bool segundoOperador, QString* trace)
{
    QString tipoCaixa;
    QString rastro;
    const TdtmMovCaixa* movCaixa = emUso(&Contexto::movCaixa);
    const bool gerente = movCaixa && movCaixa->UsuarioGerente;
    if (Busca_Valor_Referencia(QStringLiteral("chk_ctrl_cx_p_Usu")) == QLatin1String("SIM") && !gerente) {
        tipoCaixa = ConfigGeralListas::Busca_Nro_Caixa(aplicativo(), usuario());
        rastro += QStringLiteral("..Cx_p/_user=") + tipoCaixa;
    } else if (segundoOperador) {
        tipoCaixa = QStringLiteral("2");
        // The desk is looked for before it is used: without a row of type 2, the second operator's
        // entries go to desk A.
        if (!aplicativo().primeiraLinha(QStringLiteral("MovCaixa"), QStringLiteral("Tipo_caixa = '2'"), {}, QStringLiteral("Nro_cai")).isEmpty()) {
            rastro += QStringLiteral("..Cx_Tp=2");
        } else {
            tipoCaixa = QStringLiteral("A");
            rastro += QStringLiteral("..Cx_Tp=A");
        }
    } else {
        tipoCaixa = gerente ? QStringLiteral("G") : QStringLiteral("A");
        rastro += QStringLiteral("..Cx_Tp=") + tipoCaixa;
    }
    if (trace) *trace += rastro;
    return tipoCaixa;
}

// Gives the period number of the desk an entry would go to, or 0 when MovCaixa has no row of that
// type.
int TfrmFuncoesAplicativo::caixaDoLancamento(bool segundoOperador)
{
    const QVariantMap l = aplicativo().primeiraLinha(QStringLiteral("MovCaixa"), QStringLiteral("Tipo_caixa = :t"),
                                                     {{QStringLiteral("t"), tipoCaixaDoLancamento(segundoOperador)}},
                                                     QStringLiteral("Nro_cai"));
    return l.isEmpty() ? 0 : l.value(QStringLiteral("NRO_CAI")).toInt();
}

// Writes a complete cash entry: finds the desk, updates its totals through LancaCaixa and adds the
// HistoricoCaixa row. CodPlanoContas is an extra input that the caller sets beforehand and that is
// cleared at the end. When no desk is found nothing is posted, and only the trace tells.
void TfrmFuncoesAplicativo::GravaHistorico_(int tipo, const vk::Decimal& valor, const QString& historico, const QString& forma,
                                            bool segundoOperador, bool commit, int cartao, int periodo)
{
    // Inside an open operation the entry is part of it: the caller's commit decides, not the
    // flag. Alone, with commit, it is kept at once; without, the caller's later save keeps it.
    std::optional<Operacao> propria;
    if (commit || Operacao::aberta()) {
        propria.emplace(m_ctx);
        // The module joins the operation before the first write, so the totals and the history row
        // are kept or dropped together.
        propria->usa(aplicativo());
    }
    QString trace;
    QString tipoCaixa = tipoCaixaDoLancamento(segundoOperador, &trace);
    trace += QStringLiteral("..pesquisa");

    int nroCai = 0;
    bool achou = false;
    // Without a period the desk is found by type and the totals are updated by type as well; with
    // one, both use the period number.
    if (periodo <= 0) {
        const auto desk = aplicativo().abreSelecao(QStringLiteral("MovCaixa"), QStringLiteral("Tipo_caixa = :t"), {{QStringLiteral("t"), tipoCaixa}},
                                                   {}, QStringLiteral("Nro_cai"));
        if (!desk->Eof()) {
            nroCai = desk->FieldByName(QStringLiteral("Nro_cai")).AsInteger();
            achou = true;
            trace += QStringLiteral("..achou");
            LancaCaixa(tipo, tipoCaixa, valor, forma);
        } else {
            trace += QStringLiteral("..nao achou");
        }
    } else if (const auto desk = aplicativo().abreSelecao(QStringLiteral("MovCaixa"), QStringLiteral("Nro_cai = :n"), {{QStringLiteral("n"), periodo}},
                                                          {}, QStringLiteral("Tipo_caixa"));
               !desk->Eof()) {
        nroCai = periodo;
        achou = true;
        // The period's own desk type replaces the one worked out from the user, so the log and the
        // queue name the desk really changed.
        tipoCaixa = desk->FieldByName(QStringLiteral("Tipo_caixa")).AsString();
        LancaCaixa(tipo, tipoCaixa, valor, forma, periodo);
    }

    if (achou) {
        // Must come after LancaCaixa, which has just filled classificacao. Types above 100 are
        // stored without the hundred: 101 is recorded as 1 and 102 as 2.
        aplicativo().INSERTFILE(QStringLiteral("HistoricoCaixa"), {
            QStringLiteral("His_cai"), historico.left(60),
            QStringLiteral("Vlr_Lan"), valor.toShortString(),
            QStringLiteral("Tip_lan"), QString::number(tipo > 100 ? tipo - 100 : tipo),
            QStringLiteral("Cod_pla"), QString::number(CodPlanoContas),
            QStringLiteral("Cod_cartao"), QStringLiteral("0") + QString::number(cartao),
            QStringLiteral("cod_for"), QString::number(classificacao.codForma),
            QStringLiteral("vlr_ent"), classificacao.vlrEnt.toShortString(),
            QStringLiteral("vlr_sai"), classificacao.vlrSai.toShortString(),
            QStringLiteral("vlr_Neutro"), classificacao.vlrNeutro.toShortString(),
            QStringLiteral("tipo_vlr"), classificacao.tipoVlr,
            QStringLiteral("Nro_cai"), QString::number(nroCai),
        });
    }
    // The result is held back until the trace is logged and the account cleared, so both happen
    // even when the commit failed.
    const vk::Gravacao gravacao = propria ? propria->commit() : vk::Gravacao();
    GravaLog_Geral(QStringLiteral("CAIXA"), trace, false);
    // Cleared so that the next entry does not inherit this one's account.
    CodPlanoContas = 0;
    gravacao.exige(); // a failed commit reaches the caller's window
}

// Tells whether the user has a desk to choose: the setting is on, more than one row of MovCaixa
// has a type other than 'F', and the desk module is in use. A true result also leaves the module's
// table filtered to those rows.
bool TfrmFuncoesAplicativo::SelecionarCx()
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkQualCX")))) return false;
    vk::db::Query& q = *m_qry;
    q.setSql(QStringLiteral("select count(NRO_CAI) cont "));
    q.addLine(QStringLiteral("from MOVCAIXA where Tipo_Caixa <> 'F'"));
    q.Open();
    const int abertos = q.Fields(0).AsInteger();
    q.Close();
    TdtmMovCaixa* movCaixa = emUso(&Contexto::movCaixa);
    // With one desk or none there is nothing to choose, and the table's filter is left untouched.
    if (abertos <= 1 || !movCaixa) return false;
    movCaixa->tblMovCaixa->setFilter(QStringLiteral("(Tipo_Caixa <>'F')"));
    movCaixa->tblMovCaixa->setFiltered(true);
    return true;
}

// The name comes back both in the parameter and as the result; a blank setting gives "Outros".
QString TfrmFuncoesAplicativo::Nome_forma_Cx_outros(QString& nome)
{
    nome = Busca_Valor_Referencia(QStringLiteral("edtnomeForOutros")).trimmed();
    if (nome.isEmpty()) nome = QStringLiteral("Outros");
    return nome;
}

// Asks whether the change is to be donated and gives the amount from the dialog. Zero means no
// donation: the question is switched off, there is no change, the answer was no, or no dialog is
// installed.
vk::Decimal TfrmFuncoesAplicativo::Ler_troco_amigo(bool pergunta, const QString& programa, const vk::Decimal& troco,
                                                   Interlocutor& quem)
{
    // Tested before the question, so a sale without change does not interrupt the user.
    if (!pergunta || troco <= 0) return 0;
    if (!quem.simOuNao(QStringLiteral("Deseja doar o troco para: ") + programa)) return 0;
    if (!dialogoTroco) return 0;
    return dialogoTroco(QStringLiteral("Programa: ") + programa, QStringLiteral("Valor da doação"), programa, troco);
}
