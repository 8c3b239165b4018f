// The standard searches by kind: the window of each kind (kept for the run), the results the
// callers parse, the multi-selection conditions over departments and suppliers, a search
// followed by the read of one column, and positioning a register's list on a code.
#include "core/ger_uteis.h"

#include "core/rules/BuscaTipos.h"
#include "base/frmfuncvkq.h"
#include "core/frmBuscaCXContasCaixa.h"
#include "core/frmBuscaCidades.h"
#include "core/frmBusca_Cadastros.h"
#include "core/frmEntregaPedidos_V2_Busca.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "platform/ui/ModalDoor.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QListWidget>
#include <QToolButton>

#include <map>

// The search windows of the run: one standard dialog per kind, one chart-of-accounts search.
struct JanelasBusca {
    // Keyed by the normalized kind, so different spellings that normalize alike share one window.
    // The map owns the dialogs; janelaBusca hands out plain pointers that die when an entry is
    // replaced.
    std::map<QString, std::unique_ptr<TfrmBusca_Cadastros>> porTipo;
    std::unique_ptr<TfrmBuscaCXContasCaixa> contas;
};

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Without a settings store the answer is false, so each option read through here counts as
// switched off.
bool simNao(const Contexto& ctx, const QString& chave)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    return config && config->BuscaSimNao(chave);
}
QString ajuste(const Contexto& ctx, const QString& chave)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    return config ? config->Busca_Valor_Referencia(chave).trimmed() : QString();
}

// A column title taken from the settings goes between double quotes; a quote in it would end
// the title early, and Firebird titles hold at most 31 characters.
QString titulo(QString texto)
{
    // The quote is removed before the cut, so the 31 characters are all usable text; the two
    // enclosing quotes come on top of them.
    texto.remove(QLatin1Char('"'));
    return QLatin1Char('"') + texto.left(31) + QLatin1Char('"');
}

// The product search's changes to its option's SQL, from the settings: one stock column per
// company, the price titles and the second stock.
QList<QPair<QString, QString>> substituicoesProduto(const Contexto& ctx)
{
    // Each pair is a piece of the option's SQL and what takes its place. The first text has to
    // match the SQL exactly, blanks and commas included, so a change to the query must be repeated
    // here.
    QList<QPair<QString, QString>> pares;
    const QString estoque = QStringLiteral("m.qtd_est \"Estoque\" ,");
    QString porEmpresa;
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    if (simNao(ctx, QStringLiteral("chkCtrl_x_Estoque")) && config) {
        // Fills the table of company aliases read just below, so it has to run first.
        config->CriarApelodoEmpresa();
        vk::db::MemTable& ap = config->tblApelido;
        // The general stock column stays in front and the company columns are added after it. If
        // the alias table is not open, only the general column remains.
        porEmpresa = estoque;
        if (ap.Active())
            for (int i = 0; i < ap.rowCount(); ++i) {
                const int codigo = ap.valueAt(i, ap.fieldIndex(QStringLiteral("Codigo"))).toInt();
                const QString nome = vk::db::Field::textOf(ap.valueAt(i, ap.fieldIndex(QStringLiteral("Apel"))));
                // One subselect per company, ending in a comma like the column it follows, so the
                // rest of the select list still fits behind. Only the integer code goes in as a
                // value; the alias is used solely in the title, where titulo removes quotes. For
                // company 3 called Loja the title is "Est.(3=Loja)".
                porEmpresa += kCrLf + QStringLiteral("( Select est.qtd_est from estoque_empresa est")
                              + QStringLiteral("  where est.cod_mer = m.cod_red ") + QStringLiteral("  and est.cod_emp=")
                              + QString::number(codigo) + QStringLiteral(" )  ")
                              + titulo(QStringLiteral("Est.(") + QString::number(codigo) + QLatin1Char('=') + nome + QLatin1Char(')'))
                              + QStringLiteral(" , ");
            }
    }
    pares << qMakePair(estoque, porEmpresa);
    const char* const precos[][2] = {{"edtVenda1", "\"Valor de venda\""}, {"edtVenda2", "\"Venda 2\""}, {"edtVenda3", "\"Venda 3\""}};
    // Here only the title is swapped: with edtVenda1 set to Atacado, "Valor de venda" pairs with
    // "Atacado", quotes included. An unset title gives an empty second text.
    for (const auto& p : precos) {
        const QString rotulo = ajuste(ctx, QLatin1String(p[0]));
        pares << qMakePair(QString::fromLatin1(p[1]), rotulo.isEmpty() ? QString() : titulo(rotulo));
    }
    if (simNao(ctx, QStringLiteral("chkestoquefiscal"))) {
        const QString rotulo = ajuste(ctx, QStringLiteral("edtEstoqueFiscal"));
        pares << qMakePair(QStringLiteral("\"Estoque2\""), rotulo.isEmpty() ? QString() : titulo(rotulo));
    } else {
        // With the fiscal stock off, the pair covers the whole column rather than its title alone,
        // and its second text is one blank, unlike the empty text of an unset title.
        pares << qMakePair(QStringLiteral("m.qtd_est_2 \"Estoque2\" ,"), QStringLiteral(" "));
    }
    return pares;
}

// The CSTs that have tax-benefit codes of their own.
bool cstComBeneficio(const QString& cst)
{
    // Each code listed here must have a matching cst field in the benefit table, because
    // Busca_dados_padrao builds the field name from it: "20" leads to cst20.
    static const QStringList csts{"02", "10", "15", "20", "30", "40", "41", "50", "51", "53", "60", "61", "70", "90"};
    return csts.contains(cst.trimmed());
}

} // namespace

// Returns the window of a kind, building and configuring it on first use. The pointer is not owned
// by the caller. Null means the kind has no search option, and nothing is stored then. Settings
// are read only while building, so a kept window goes on with the values of that moment.
TfrmBusca_Cadastros* Tger_uteis::janelaBusca(const QString& tipoInformado)
{
    const QString tipo = vk::busca::normalizaTipo(tipoInformado);
    if (!m_buscas)
        m_buscas = std::make_shared<JanelasBusca>();
    auto it = m_buscas->porTipo.find(tipo);
    if (it != m_buscas->porTipo.end()) {
        // A window set up on a receivables module that is gone (a counter's own, closed) is made
        // again on the current one.
        if (!it->second->receberSubstituido())
            return it->second.get();
        // Destroys the old dialog, so pointers obtained earlier for this kind must not be used
        // afterwards.
        m_buscas->porTipo.erase(it);
    }

    auto j = std::make_unique<TfrmBusca_Cadastros>();
    if (tipo == QLatin1String("CBENEF")) {
        j->NomeDaOpcao = QStringLiteral("frmBuscacBenef");
        j->DescricaoBusca = QString::fromUtf8("código de benefício fiscal");
        j->Origem = QStringLiteral("DATASET");
        // The window works directly on this in-memory table instead of a copy, which is why
        // Busca_dados_padrao can filter it beforehand and read the chosen row from it afterwards.
        j->DadosEmMemoria = frmFuncoesAplicativo ? &frmFuncoesAplicativo->tblCbenef : nullptr;
        j->adicionaColunaDados(QStringLiteral("Descricao"), QString::fromUtf8("Descrição"));
        j->adicionaColunaDados(QStringLiteral("cBenef"), QString::fromUtf8("Código Fiscal"));
        j->adicionaColunaDados(QStringLiteral("vig_final"), QString::fromUtf8("Valido até..."));
    } else if (tipo == QLatin1String("TABELA_PRECO_CLIENTE")) {
        j->NomeDaOpcao = QStringLiteral("frmTabelaPrecoCliente");
        j->DescricaoBusca = QString::fromUtf8("Tabela de preço de clientes");
        j->Origem = QStringLiteral("DATASET");
        j->DadosEmMemoria = frmFuncoesAplicativo ? &frmFuncoesAplicativo->tblTabelaPrecoCliente : nullptr;
        j->ComSelecao = true;
        j->CampoSelecao = QStringLiteral("select");
        j->adicionaColunaDados(QStringLiteral("codigo"), QString::fromUtf8("Código"));
        j->adicionaColunaDados(QStringLiteral("descricao"), QString::fromUtf8("Descriçãoo"));
        j->adicionaColunaDados(QStringLiteral("Select"), QStringLiteral("Selecionar"));
    } else {
        vk::busca::OpcaoBusca o;
        // The workshop model in the settings can change which option a kind resolves to, so it is
        // passed along with the kind.
        const bool mecanica = ajuste(m_ctx, QStringLiteral("EdtModeloOS")).toUpper() == QLatin1String("MECANICA");
        if (!vk::busca::opcaoDoTipo(tipo, o, mecanica))
            return nullptr;
        j->NomeDaOpcao = o.nomeDaOpcao;
        j->DescricaoBusca = o.descricao;
        j->ComItens = o.comItens;
        if (o.agrupar)
            j->btnAgrupar->show();
        if (tipo == QLatin1String("PRODUTO")) {
            if (ajuste(m_ctx, QStringLiteral("chkGRADEPRO")).toUpper() == QLatin1String("SIM")) {
                // The grid variant needs the items part, so ComItens is forced on here, after the
                // option's own value was assigned above.
                j->VarianteItens = QStringLiteral("grade");
                j->ComItens = true;
            }
            j->Substituicoes = substituicoesProduto(m_ctx);
        }
    }
    // Taken before the move: once the map owns the window, j is null.
    TfrmBusca_Cadastros* r = j.get();
    m_buscas->porTipo.emplace(tipo, std::move(j));
    return r;
}

// Shows the search for argumentos[0] and returns what was chosen as text; the second and third
// arguments depend on the kind and are empty when missing. Cancelling gives "0", except for CBENEF
// and TABELA_PRECO_CLIENTE, which give an empty text, so callers must test for the one that fits
// their kind.
QString Tger_uteis::Busca_dados_padrao(const QStringList& argumentos)
{
    const QString tipo = vk::busca::normalizaTipo(argumentos.value(0));
    const QString segundo = argumentos.value(1), terceiro = argumentos.value(2);
    if (!m_buscas)
        m_buscas = std::make_shared<JanelasBusca>();

    if (tipo == QLatin1String("CONTASCAIXAGERAL")) {
        if (!m_buscas->contas)
            m_buscas->contas = std::make_unique<TfrmBuscaCXContasCaixa>();
        TfrmBuscaCXContasCaixa& c = *m_buscas->contas;
        c.OpenFile(segundo.trimmed().toUpper());
        c.MultiSelecao = terceiro.trimmed().toUpper() == QLatin1String("MULTISELECT=SIM");
        // Cleared before the window opens, so a cancelled search leaves these three empty instead
        // of holding the previous account.
        ContaNome.clear();
        ContaPlano.clear();
        ContaTipo.clear();
        if (vk::ui::execModal(c) != QDialog::Accepted)
            return QStringLiteral("0");
        ContaNome = c.NomeConta.trimmed();
        ContaPlano = c.PlanoConta;
        ContaTipo = c.TipoConta;
        return c.CodigoConta;
    }

    if (tipo == QLatin1String("ENTREGA_DE_PEDIDO")) {
        // Created and freed around this one showing.
        auto janela = std::make_unique<TfrmEntregaPedidos_V2_Busca>();
        frmEntregaPedidos_V2_Busca = janela.get();
        ConfiguraPadraoModal(janela.get(), true);
        janela->btnGeranota->show();
        QString r = QStringLiteral("0");
        if (vk::ui::execModal(*janela) == QDialog::Accepted)
            r = vk::busca::retornoEntregas(janela->entregasSelecionadas());
        // Reset while the window still exists; janela is destroyed on return, and the global
        // pointer must not outlive it.
        frmEntregaPedidos_V2_Busca = nullptr;
        return r;
    }

    if (tipo == QLatin1String("POSITIVACAOCLIENTE"))
        return QStringLiteral("0");

    TfrmBusca_Cadastros* j = janelaBusca(tipo);
    if (!j)
        return QStringLiteral("0");

    if (tipo == QLatin1String("CBENEF")) {
        if (j->DadosEmMemoria && j->DadosEmMemoria->Active()) {
            // Only codes still valid today; for a CST with codes of its own, only that CST's.
            const QString hoje = QLatin1Char('\'') + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\'');
            const QString validade = QStringLiteral("Vig_final>=") + hoje;
            // For CST 20 the filter reads cst20=true and Vig_final>= today; for a CST outside the
            // list only the validity part is used. The list check also decides which texts may
            // become part of a field name.
            j->DadosEmMemoria->setFilter(cstComBeneficio(segundo)
                                             ? QStringLiteral("cst") + segundo.trimmed() + QStringLiteral("=true and ") + validade
                                             : validade);
            j->DadosEmMemoria->setFiltered(true);
        }
        // Confirming with no row left after the filter counts as no choice, since there would be
        // no current record to read the code from.
        if (vk::ui::execModal(*j) != QDialog::Accepted || !j->DadosEmMemoria || j->DadosEmMemoria->IsEmpty())
            return QString();
        return j->DadosEmMemoria->FieldByName(QStringLiteral("cBenef")).AsString();
    }

    if (tipo == QLatin1String("TABELA_PRECO_CLIENTE")) {
        if (vk::ui::execModal(*j) != QDialog::Accepted || !j->DadosEmMemoria)
            return QString();
        vk::db::MemTable& t = *j->DadosEmMemoria;
        // Gathers each row with its selection mark, not just the marked ones; retornoTabelasPreco
        // turns the list into the returned text.
        QList<QPair<QString, bool>> linhas;
        if (t.Active())
            for (int i = 0; i < t.rowCount(); ++i)
                linhas << qMakePair(vk::db::Field::textOf(t.valueAt(i, t.fieldIndex(QStringLiteral("codigo")))),
                                    t.valueAt(i, t.fieldIndex(QStringLiteral("select"))).toBool());
        return vk::busca::retornoTabelasPreco(linhas);
    }

    vk::busca::OpcaoBusca o;
    if (vk::busca::opcaoDoTipo(tipo, o) && o.filtroInicial) {
        // The window is kept between searches, so both values are written each time, even when
        // empty; otherwise the filter of an earlier call would still apply.
        j->FiltroInicial = segundo;
        j->ValorFiltroInicial = terceiro;
    }
    if (tipo == QLatin1String("PRODUTO")) {
        // A name filter positioned by the caller starts with the text ("07") or contains it ("08").
        const int modo = (QStringLiteral("0") + ajuste(m_ctx, QStringLiteral("edtFiltroPesqNome"))).toInt();
        // Only a setting of 1 gives "07". The leading zero makes "1" into "01", read as 1, while
        // an empty setting becomes "0" and a non-numeric one fails to convert, both leading to
        // "08".
        OperadorFiltroNome = modo == 1 ? QStringLiteral("07") : QStringLiteral("08");
    }
    if (vk::ui::execModal(*j) != QDialog::Accepted)
        return QStringLiteral("0");
    return j->Retorno;
}

// Multi-selection over departments or suppliers; other kinds get "0" without a window. Besides
// returning the chosen codes, it fills three filter members and one of names for the kind, leaving
// the other kind's members alone.
QString Tger_uteis::Busca_dados_padrao_Multi(const QStringList& argumentos, const QStringList& colunas)
{
    const QString tipo = vk::busca::normalizaTipo(argumentos.value(0));
    const bool departamentos = tipo == QLatin1String("DEPARTAMENTO_MULTI");
    if (!departamentos && tipo != QLatin1String("FORNECEDOR_MULTI"))
        return QStringLiteral("0");
    TfrmBusca_Cadastros* j = janelaBusca(tipo);
    if (!j || vk::ui::execModal(*j) != QDialog::Accepted)
        return QStringLiteral("0"); // the side results stay as they were
    const QString retorno = j->Retorno;

    // Both kinds share the code below through these pointers. There are three slots, so condition
    // k lands in member k + 1, and a fourth condition would need a fourth member.
    QString* filtros[] = {departamentos ? &FiltroDep1 : &FiltroFor1, departamentos ? &FiltroDep2 : &FiltroFor2,
                          departamentos ? &FiltroDep3 : &FiltroFor3};
    QString& nomes = departamentos ? NomesDep : NomesFor;
    for (QString* f : filtros)
        f->clear();
    nomes.clear();
    const QStringList condicoes = vk::busca::condicoesMulti(retorno, colunas);
    for (int k = 0; k < condicoes.size(); ++k)
        *filtros[k] = condicoes[k];

    // Without the data module the filters and the returned codes are still good; only the names
    // stay empty.
    TdtmAplicativo* dm = m_ctx.atual(&Contexto::aplicativo);
    if (dm)
        for (const QString& item : retorno.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Pieces that are not whole numbers are skipped, so the query runs only with a numeric
            // code, passed as a parameter.
            bool ok = false;
            const qlonglong codigo = item.trimmed().toLongLong(&ok);
            if (!ok)
                continue;
            vk::db::Query q(dm->dtbAplicativo, &dm->ibtAplicativo);
            const bool achou = departamentos
                                   ? dm->SelectFileQry(q, QStringLiteral("Departamentos"), QStringLiteral("cod_dep = :c"),
                                                       QStringLiteral("nom_dep"), {{QStringLiteral("c"), codigo}})
                                   : dm->SelectFileQry(q, QStringLiteral("Fornecedores"), QStringLiteral("codigo = :c"),
                                                       QStringLiteral("nome"), {{QStringLiteral("c"), codigo}});
            // Names are joined in selection order with the separator after each one, so "12;15"
            // gives two names and a trailing " / ". A code not found adds nothing.
            if (achou)
                nomes += q.Fields(0).AsString() + QStringLiteral(" / ");
        }
    return retorno;
}

// Lets the user choose a record, then reads one column of it from tabela. An empty text covers
// every way of getting nothing: cancelled, no such row or unknown column. For a city, where and
// tabela are not used, as the window itself holds the values.
QString Tger_uteis::Busca_valor_do_registro(const QString& tipoInformado, const QString& where, const QString& tabela,
                                            const QString& campoInformado)
{
    const QString tipo = tipoInformado.trimmed().toLower();
    const QString campo = campoInformado.trimmed();
    if (tipo == QLatin1String("cidade")) {
        // Local to this call, unlike the windows kept in m_buscas, so each city search starts
        // afresh.
        TfrmBuscaCidades janela;
        janela.ModoBusca = QStringLiteral("C");
        if (vk::ui::execModal(janela) != QDialog::Accepted)
            return QString();
        const QString c = campo.toLower();
        if (c == QLatin1String("cidade")) return janela.CidadeEscolhida;
        if (c == QLatin1String("uf")) return janela.UfEscolhida;
        if (c == QLatin1String("cep")) return janela.CepEscolhido;
        if (c == QLatin1String("pais")) return janela.PaisEscolhido;
        if (c == QLatin1String("ibge")) return QString::number(janela.CodIbgeEscolhido);
        return QString();
    }

    // The chosen code stands for "<00>" as a bound integer: only a code reaches the statement.
    bool ok = true;
    // ok starts as true because the product branch never sets it. In the other branch a text that
    // is not a single number, such as an empty one or "12;15", turns it false, and "0" for a
    // cancelled search is caught by the codigo test.
    qlonglong codigo = 0;
    if (tipo == QLatin1String("produto"))
        codigo = frmFuncoesAplicativo ? buscaProdutos(frmFuncoesAplicativo->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    else
        codigo = Busca_dados_padrao({tipoInformado}).trimmed().toLongLong(&ok);
    if (!ok || codigo <= 0)
        return QString();
    QString onde = where;
    // A condition "codigo = <00>" becomes "codigo = :valor_escolhido", and choosing record 42
    // binds 42 to it. The marker therefore has to stand unquoted in where.
    onde.replace(QLatin1String("<00>"), QLatin1String(":valor_escolhido"));
    const QVariantMap params{{QStringLiteral("valor_escolhido"), codigo}};
    if (tipo == QLatin1String("cliente")) {
        // Clients are read through the receivables module, in its query "3", so whatever that
        // query held before is replaced.
        TdtmReceber* receber = m_ctx.atual(&Contexto::receber);
        if (!receber || !receber->SelectFile(QStringLiteral("3"), tabela, onde, params))
            return QString();
        const vk::db::Field f = receber->selectQuery(QStringLiteral("3"))->FindField(campo);
        return f.valid() ? f.AsString() : QString();
    }
    TdtmAplicativo* aplicativo = m_ctx.atual(&Contexto::aplicativo);
    if (!aplicativo)
        return QString();
    // q must stay alive until the field has been read, since f is taken from it.
    const auto q = aplicativo->abreSelecao(tabela, onde, params);
    if (q->Eof())
        return QString();
    const vk::db::Field f = q->FindField(campo);
    return f.valid() ? f.AsString() : QString();
}

// Puts the list's query on the row whose campo equals codigo. The rows already loaded are tried
// first, so the filter in use is replaced only when the code is not among them.
bool Tger_uteis::Faz_pesquisa_direta(vk::db::Query* query, QListWidget* lista, int codigo, const QString& campo,
                                     const QString& form)
{
    if (!query)
        return false;
    // Leaves the query on the matching row, or back on the first one when there is none. Checking
    // fieldIndex first keeps FieldByName from being asked for a column the query lacks.
    auto localiza = [&]() {
        if (!query->Active() || query->IsEmpty() || query->fieldIndex(campo) < 0)
            return false;
        for (query->First(); !query->Eof(); query->Next())
            if (query->FieldByName(campo).AsInteger() == codigo)
                return true;
        query->First();
        return false;
    };
    if (localiza())
        return true;
    // The code goes on both sides of the separator: 42 becomes "42^42".
    const QString valor = QString::number(codigo) + QLatin1Char('^') + QString::number(codigo);
    // The order matters: the filter is entered in lista, AtivaComandoFiltroSql then applies that
    // list to the query, and only the Open after it brings the rows the second search goes
    // through.
    Posicionar_Filtro(form, campo, lista, valor);
    QString condicoes;
    AtivaComandoFiltroSql(form, QString(), condicoes, lista, query, QString());
    query->Open();
    return localiza();
}

// Runs the search on the dialogs object in use for ctx, which need not be the one the caller
// belongs to. With none in use no window opens and the result is 0, the same as for a cancelled
// search.
int buscaProdutos(const Contexto& ctx, const QStringList& argumentos)
{
    Tger_uteis* const uteis = ctx.dialogosEmUso();
    return uteis ? uteis->Busca_dados_padrao(argumentos).toInt() : 0; // "0" + the code, "0" for none
}
