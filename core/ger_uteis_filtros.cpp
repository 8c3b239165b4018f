// Saved filters: the check list of a window's filters, the value asked through the filter
// dialog, the state per form, user and computer (ticks and conditions), and the rebuilding of
// the window's query or the in-memory dataset's filter from the ticked filters.
#include "core/ger_uteis.h"

#include "core/rules/FiltroCondicao.h"
#include "base/frmfuncvkq.h"
#include "core/ger_Selecionar_Filtros.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalDoor.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// One table holds two kinds of row. A definition has the lower-case form name in nome_form and the
// data type in tipo_dado. A state row has the key from chaveFormTerminalDe in nome_form, CHECK or
// UNCHECK in tipo_dado and the chosen condition in script_dofiltro.
const QString kTabelaFiltros = QStringLiteral("MENU_GRID_RAPIDO_FILTROS");

// Throws when the main data module is not open, so callers use the reference without a null test.
TdtmAplicativo& modulo(const Contexto& ctx)
{
    TdtmAplicativo* a = ctx.atual(&Contexto::aplicativo);
    if (!a)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    return *a;
}

// The order of the members matters: leDefinicao and the fallback in AtivaFiltroSql fill this
// struct by position.
struct Definicao {
    QString nome, tipoDado, var, op1, op2, logico, temSql, scriptSql, scriptTmp;
};

// The name is trimmed because it becomes both the item's text and the nome_filtro of the state
// row, and later lookups compare the two.
Definicao leDefinicao(vk::db::Query& q)
{
    auto campo = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).AsString(); };
    return {campo("nome_filtro").trimmed(), campo("tipo_dado"), campo("var_filtro"), campo("operador_filtro"),
            campo("operador_filtro_2"), campo("operador_logico"), campo("tem_sql"), campo("script_sql"),
            campo("script_tmp")};
}

// A null nome loads the filters of the form, and a name that is not null narrows the query to that
// filter. The order by name also decides the order of the check list and which match
// Posicionar_Filtro finds first.
std::vector<Definicao> definicoes(const Contexto& ctx, const QString& form, const QString& nome = QString())
{
    TdtmAplicativo& dm = modulo(ctx);
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    q.setSql(QStringLiteral("Select * from MENU_GRID_RAPIDO_FILTROS\nwhere nome_form = :f")
             + (nome.isNull() ? QString() : QStringLiteral(" and nome_filtro = :n"))
             + QStringLiteral("\nOrder by nome_filtro"));
    q.setParam(QStringLiteral("f"), form.toLower());
    if (!nome.isNull())
        q.setParam(QStringLiteral("n"), nome);
    q.Open();
    std::vector<Definicao> lista;
    // The rows are copied out, so the result stays valid after the local query is gone.
    while (!q.Eof()) {
        lista.push_back(leDefinicao(q));
        q.Next();
    }
    return lista;
}

// Hands a definition to the dialog before it is shown or driven from code. These members are
// overwritten together, so none of them keeps a value from the filter handled before. The edit
// boxes are not touched here.
void carregaDialogo(Tger_Selecionar_Filtros& d, const QString& form, const Definicao& def)
{
    d.nome_form = form;
    d.var_filtro = def.var;
    d.operador_filtro = def.op1;
    d.operador_filtro_2 = def.op2;
    d.operador_logico = def.logico;
    d.tipo_dado = def.tipoDado;
    d.nome_filtro = def.nome;
    d.script_sql = def.scriptSql;
    d.script_tmp = def.scriptTmp;
    d.tem_sql = def.temSql.trimmed();
}

// The length a typed text passes (its column's in the window's query, else what a condition
// may hold), or -1 when the value fits.
int tamanhoDoValor(vk::db::Query* query, const Tger_Selecionar_Filtros& d)
{
    // The column's size is tested only for types that start with A and only when there is a query.
    // Other types, and texts that fit their column, go on to the test of the whole condition's
    // length.
    if (d.tipo_dado.trimmed().startsWith(QLatin1Char('A'), Qt::CaseInsensitive) && query) {
        QString coluna = d.var_filtro.trimmed();
        // Removes a table prefix: for "c.nome" the dot is at 1, so mid(2) leaves "nome". Without a
        // dot lastIndexOf gives -1 and mid(0) keeps the whole name.
        coluna = coluna.mid(coluna.lastIndexOf(QLatin1Char('.')) + 1);
        const int i = query->fieldIndex(coluna);
        const vk::db::FieldDef* def = i >= 0 ? &query->fieldDef(i) : nullptr;
        if (def && def->type == vk::db::FieldType::String && def->size > 0) {
            // The dialog has two text boxes, so the longer one decides.
            const qsizetype digitado = qMax(d.edtString1->text().size(), d.edtString2->text().size());
            if (digitado > def->size)
                return def->size;
        }
    }
    return d.resultado.size() > vk::core::kMaxCondicao ? vk::core::kMaxCondicao : -1;
}

// Changes a tick from code without the list's signals, so that a handler of item changes does not
// take it for the user's click. The earlier blocking state is put back, not simply switched off,
// so a caller that had already blocked the list keeps it blocked. An item outside a list has no
// signals to block.
void marca(QListWidgetItem* item, bool ticado)
{
    QListWidget* lista = item->listWidget();
    const bool antes = lista ? lista->blockSignals(true) : false;
    item->setCheckState(ticado ? Qt::Checked : Qt::Unchecked);
    if (lista)
        lista->blockSignals(antes);
}

} // namespace

// Key of the state rows for a form on this workstation. It is cut to 50 characters: a form name of
// 30 leaves 19 for chaveTerminal after the underscore. Code that reads or writes these rows must
// build the key here, or the cut text will not match.
QString Tger_uteis::chaveFormTerminalDe(const QString& form) const
{
    return (form.toLower() + QLatin1Char('_') + chaveTerminal).left(50);
}

// Fills the check list from the form's definitions and ticks the items from their state rows, or
// from the DEFAULT mark in script_tmp. The key is set even when there is no list. No query is
// rebuilt here; the ticks take effect when one of the AtivaComando methods runs.
void Tger_uteis::LoadOpcoes_do_Filtro(const QString& form, QListWidget* lista)
{
    m_chaveFormTerminal = chaveFormTerminalDe(form);
    if (!lista)
        return;
    // Adding and ticking items would otherwise raise change signals while the list is half filled.
    const bool antes = lista->blockSignals(true);
    lista->clear();
    for (const Definicao& def : definicoes(m_ctx, form)) {
        auto* item = new QListWidgetItem(def.nome, lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // script_tmp may read DEFAULT^condition. For DEFAULT^ativo="S" part 0 is the mark and part
        // 1 the condition, stored as ativo='S' after the quotes are changed. Text after a second ^
        // is ignored, and a missing part 1 gives an empty condition.
        const QStringList ajustes = def.scriptTmp.split(QLatin1Char('^'));
        if (ajustes.value(0).trimmed().toUpper() != QLatin1String("DEFAULT")) {
            TdtmAplicativo& dm = modulo(m_ctx);
            vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
            const bool tem = dm.SelectFileQry(q, kTabelaFiltros, QStringLiteral("nome_form = :k and nome_filtro = :n"),
                                              QStringLiteral("tipo_dado"),
                                              {{QStringLiteral("k"), m_chaveFormTerminal}, {QStringLiteral("n"), def.nome}});
            // Without a state row, or with UNCHECK in it, the item stays unticked.
            if (tem && q.FieldByName(QStringLiteral("tipo_dado")).AsString().trimmed() == QLatin1String("CHECK"))
                item->setCheckState(Qt::Checked);
        } else {
            // A default filter is ticked again with its default condition at every opening.
            item->setCheckState(Qt::Checked);
            QString condicao = ajustes.value(1);
            condicao.replace(QLatin1Char('"'), QLatin1Char('\''));
            QString nada;
            GravaVariavelSelecaodoFiltro(QStringLiteral("GRAVAR"), form, nada, condicao, def.nome);
        }
    }
    lista->blockSignals(antes);
    // An empty list is hidden. It is shown only when it has a parent, because show() on a widget
    // without one would open it as a window of its own.
    if (lista->count() == 0)
        lista->hide();
    else if (lista->parentWidget())
        lista->show();
}

// Reads or writes the state row of one filter. BUSCAR returns the stored condition in resultado,
// GRAVAR stores condicao and marks the row CHECK, and UNCHECK changes only the mark. Any other
// action returns with resultado empty. Since resultado is cleared first, condicao must not be the
// same string, or it would be emptied before it is stored.
void Tger_uteis::GravaVariavelSelecaodoFiltro(const QString& acaoInformada, const QString& form, QString& resultado,
                                              const QString& condicao, const QString& nomeFiltro)
{
    resultado.clear();
    m_chaveFormTerminal = chaveFormTerminalDe(form);
    const QString acao = acaoInformada.toUpper();
    if (acao != QLatin1String("GRAVAR") && acao != QLatin1String("UNCHECK") && acao != QLatin1String("BUSCAR"))
        return;
    TdtmAplicativo& dm = modulo(m_ctx);
    const QString onde = QStringLiteral("nome_form = :k and nome_filtro = :n");
    const QVariantMap params{{QStringLiteral("k"), m_chaveFormTerminal}, {QStringLiteral("n"), nomeFiltro}};
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    const bool existe = dm.SelectFileQry(q, kTabelaFiltros, onde, QStringLiteral("script_dofiltro"), params);
    if (acao == QLatin1String("BUSCAR")) {
        // The condition is returned whatever the row's mark says; montaCondicaoDoFiltro looks at
        // the item's tick before asking.
        if (existe)
            resultado = q.FieldByName(QStringLiteral("script_dofiltro")).AsString();
        return;
    }
    q.Close();
    // The operation is opened before the write and gravou(op) comes after it. If a writer throws,
    // gravou is not reached.
    Operacao op({.aplicativo = &dm});
    op.aplicativo();
    if (acao == QLatin1String("GRAVAR")) {
        if (!existe)
            INSERTFILE_UTEIS(kTabelaFiltros, {QStringLiteral("script_doFiltro"), condicao, QStringLiteral("Nome_Filtro"),
                                              nomeFiltro, QStringLiteral("Tipo_Dado"), QStringLiteral("CHECK"),
                                              QStringLiteral("nome_form"), m_chaveFormTerminal});
        else
            UPDATEFILE_Matriz_Uteis(kTabelaFiltros, onde,
                                    {QStringLiteral("script_doFiltro"), condicao, QStringLiteral("Tipo_Dado"),
                                     QStringLiteral("CHECK")},
                                    params);
    } else {
        // The condition is left out of both branches: an existing row keeps its last condition,
        // and a new one is created with the mark alone.
        if (!existe)
            INSERTFILE_UTEIS(kTabelaFiltros, {QStringLiteral("Nome_Filtro"), nomeFiltro, QStringLiteral("Tipo_Dado"),
                                              QStringLiteral("UNCHECK"), QStringLiteral("nome_form"), m_chaveFormTerminal});
        else
            UPDATEFILE_Matriz_Uteis(kTabelaFiltros, onde, {QStringLiteral("Tipo_Dado"), QStringLiteral("UNCHECK")}, params);
    }
    gravou(op);
}

// Handles a change on the list's current item. An unticked item is recorded as UNCHECK. A ticked
// one asks its value in the dialog and stores the resulting condition. The query and the dataset
// are then rebuilt from the items still ticked. A cancelled dialog or a value that is too long
// takes the tick back and leaves both as they were.
void Tger_uteis::AtivaFiltroSql(const QString& formInformado, vk::db::Query* query, vk::db::MemTable* dataSet,
                                vk::ui::DataGrid* grid, QListWidget* lista)
{
    const QString form = formInformado.toLower();
    QListWidgetItem* item = lista ? lista->currentItem() : nullptr;
    QString condicoes, nada;
    // Query and dataset are independent, and either may be null. AtivaComandoFiltroSql leaves the
    // query closed, so ReopenGrid has to follow it. condicoes is built afresh in each call, so
    // nothing carries over from the first to the second.
    auto reaplica = [&] {
        if (query) {
            AtivaComandoFiltroSql(form, QString(), condicoes, lista, query, QString());
            ReopenGrid(query, grid, nullptr, false);
        }
        if (dataSet)
            AtivaComandoFiltroClientDataSet(form, QString(), condicoes, lista, dataSet, QString());
    };

    if (!item || item->checkState() != Qt::Checked) {
        if (item)
            GravaVariavelSelecaodoFiltro(QStringLiteral("UNCHECK"), form, nada, QString(), item->text());
        reaplica();
        return;
    }

    Tger_Selecionar_Filtros& d = *dialogoFiltros();
    const std::vector<Definicao> defs = definicoes(m_ctx, form, item->text());
    // When the definition no longer exists the dialog still receives the item's name, and front()
    // is not called on an empty vector.
    carregaDialogo(d, form, defs.empty() ? Definicao{item->text(), {}, {}, {}, {}, {}, {}, {}, {}} : defs.front());
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        marca(item, false);
        return;
    }
    const int limite = tamanhoDoValor(query, d);
    if (limite >= 0) {
        // Never remembered: a value that cannot fit would break the window at every opening.
        Confirma(QString::fromUtf8("O valor informado passa de %1 caracteres.").arg(limite), QString(), 3);
        marca(item, false);
        return;
    }
    // Must come before reaplica, which reads the conditions back from the table and not from the
    // dialog.
    GravaVariavelSelecaodoFiltro(QStringLiteral("GRAVAR"), form, nada, d.resultado, item->text());
    reaplica();
}

// The stored conditions of the ticked items. A stored text that has not the shape of a
// condition the program builds is left out rather than put into the statement.
void Tger_uteis::montaCondicaoDoFiltro(QListWidget* lista, const QString& form, QString& condicoes, const QString& juncao)
{
    // The ticks come from the list and the texts from the table. Without a list, or with nothing
    // ticked, condicoes ends up empty. Otherwise a=1 and b=2 are joined by juncao, with no
    // separator at either end.
    QStringList partes;
    if (lista)
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* item = lista->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            QString c;
            GravaVariavelSelecaodoFiltro(QStringLiteral("BUSCAR"), form, c, QString(), item->text());
            if (!c.trimmed().isEmpty() && c.size() <= vk::core::kMaxCondicao && vk::core::fragmentoSqlSeguro(c))
                partes << c;
        }
    condicoes = partes.join(juncao);
}

// Rewrites the query's text as the window's own lines up to the WHERE, then the extra condition,
// the ticked conditions and the order. The query is left closed, and the caller opens it. Without
// a query only condicoes is filled.
void Tger_uteis::AtivaComandoFiltroSql(const QString& form, const QString& nomeFiltro, QString& condicoes,
                                       QListWidget* lista, vk::db::Query* query, const QString& extra)
{
    Q_UNUSED(nomeFiltro);
    montaCondicaoDoFiltro(lista, form, condicoes, QStringLiteral("  and  \n"));
    if (!query)
        return;
    query->Close();
    // The window's own lines up to its WHERE, whatever the conditions written last time hold.
    const vk::core::LinhasDaJanela janela = vk::core::linhasDaJanela(*query);
    QStringList linhas = janela.ondeWhere < 0 ? janela.proprias : janela.proprias.mid(0, janela.ondeWhere + 1);

    const QString adicional = extra.trimmed().isEmpty() || !vk::core::fragmentoSqlSeguro(extra) ? QString() : extra;
    if (!adicional.isEmpty() && !condicoes.isEmpty())
        linhas << QStringLiteral(" and ") + adicional + QStringLiteral(" and ") + condicoes;
    else if (!adicional.isEmpty())
        linhas << QStringLiteral(" and ") + adicional;
    else if (!condicoes.isEmpty())
        linhas << QStringLiteral(" and ") + condicoes;

    // The order: the last one chosen on this workstation, else the query's own.
    TdtmAplicativo& dm = modulo(m_ctx);
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    // The row 'last select' of this workstation holds the name of an order, and the left join
    // fetches that order's text from the form's own rows. If the named order is gone, the row
    // still comes back with ordem empty.
    q.setSql(QStringLiteral("Select u.script_sql nome, o.script_sql ordem from MENU_GRID_RAPIDO_ORDEM u\n"
                            "left join MENU_GRID_RAPIDO_ORDEM o on o.nome_form = :f and o.nome_ordem = u.script_sql\n"
                            "where u.nome_form = :k and u.nome_ordem = 'last select'"));
    q.setParam(QStringLiteral("f"), form.toLower());
    q.setParam(QStringLiteral("k"), chaveFormTerminalDe(form));
    q.Open();
    QString ordem;
    // The workstation's choice takes precedence even when its text is empty or refused: the
    // statement then has no order line, and the window's own order is not brought back.
    if (!q.IsEmpty()) {
        ordem = q.FieldByName(QStringLiteral("ordem")).AsString();
        linhas << QString();
        if (ordem.trimmed().isEmpty() || !vk::core::fragmentoSqlSeguro(ordem))
            ordem.clear();
        else
            linhas << ordem;
    } else if (janela.ondeOrdem >= 0) {
        ordem = janela.proprias[janela.ondeOrdem];
        linhas << QString() << ordem;
    }
    m_chaveFormTerminal = chaveFormTerminalDe(form);
    vk::core::trocaLinhasSql(*query, linhas);
    // Line where the order begins, or -1 without one. It is counted from the end of the new text,
    // so it must follow trocaLinhasSql. With 8 lines and an order holding one line break, 8 - 1 -
    // 1 = 6, the first of its two lines.
    const int ordemAtual = ordem.isEmpty() ? -1 : int(query->lines().size()) - 1 - int(ordem.count(QLatin1Char('\n')));
    // The window's own lines are registered, not the filtered ones, so that the next call starts
    // from them and does not pile new conditions on old ones.
    vk::core::registraLinhas(*query, janela.proprias, ordemAtual);
}

// Does for an in-memory dataset what AtivaComandoFiltroSql does for a query, but through the
// dataset's filter, so the conditions are joined on one line. Without a dataset only condicoes is
// filled.
void Tger_uteis::AtivaComandoFiltroClientDataSet(const QString& form, const QString& nomeFiltro, QString& condicoes,
                                                 QListWidget* lista, vk::db::MemTable* dataSet, const QString& extra)
{
    Q_UNUSED(nomeFiltro);
    Q_UNUSED(extra);
    montaCondicaoDoFiltro(lista, form, condicoes, QStringLiteral("  and  "));
    if (!dataSet)
        return;
    // The old filter is removed first, so with no ticked condition the dataset shows its rows
    // unfiltered.
    dataSet->setFilter(QString());
    dataSet->setFiltered(false);
    if (!condicoes.isEmpty()) {
        dataSet->setFilter(condicoes);
        dataSet->setFiltered(true);
    }
}

// Sets a filter from code, with the column and value given by the caller, by driving the dialog
// without showing it. It stores the condition and adjusts the ticks but rebuilds no query, so the
// caller still has to apply the filters.
void Tger_uteis::Posicionar_Filtro(const QString& formInformado, const QString& textoColuna, QListWidget* lista,
                                   const QString& valor)
{
    const QString form = formInformado.toLower();
    m_chaveFormTerminal = chaveFormTerminalDe(form);
    TdtmAplicativo& dm = modulo(m_ctx);
    {
        // Marks this window's state rows on this workstation as UNCHECK and keeps their
        // conditions. The block ends this operation before GravaVariavelSelecaodoFiltro opens its
        // own.
        Operacao op({.aplicativo = &dm});
        op.aplicativo();
        UPDATEFILE_Matriz_Uteis(kTabelaFiltros, QStringLiteral("nome_form = :k"),
                                {QStringLiteral("Tipo_Dado"), QStringLiteral("UNCHECK")},
                                {{QStringLiteral("k"), m_chaveFormTerminal}});
        gravou(op);
    }

    Tger_Selecionar_Filtros& d = *dialogoFiltros();
    const std::vector<Definicao> defs = definicoes(m_ctx, form);
    // Points into defs, so defs must stay alive and unchanged while achada is used.
    const Definicao* achada = nullptr;
    // The first definition in name order that matches wins. When OperadorFiltroNome is set, the
    // filter's first operator must also begin with it. It is cleared right after the search, so it
    // serves for one call only.
    for (const Definicao& def : defs)
        if (ContemTexto(textoColuna, def.var)
            && (OperadorFiltroNome.isEmpty() || def.op1.startsWith(OperadorFiltroNome))) {
            achada = &def;
            break;
        }
    OperadorFiltroNome.clear();

    if (!achada) {
        // The rows were already set to UNCHECK above, so the list is unticked to agree with them.
        if (lista)
            for (int i = 0; i < lista->count(); ++i)
                marca(lista->item(i), false);
        return;
    }
    carregaDialogo(d, form, *achada);
    // Called by hand, since the dialog is not shown here.
    d.FormActivate();
    const QChar tipo = achada->tipoDado.isEmpty() ? QChar() : achada->tipoDado[0].toUpper();
    // A range comes as one text: 01/03/2024^31/03/2024 gives the first date in antes and the
    // second in depois. Text filters use valor whole, without this split.
    const QString antes = TextoAntesDe(valor, QLatin1Char('^'));
    const QString depois = TextoDepoisDe(valor, QLatin1Char('^'));
    if (tipo == QLatin1Char('A')) {
        d.edtString1->setText(valor);
        d.btnStringClick();
    } else if (tipo == QLatin1Char('D')) {
        // QDateEdit ignores an invalid date, so a part that is empty or not in dd/MM/yyyy leaves
        // the box with the date it had.
        d.edtData1->setDate(QDate::fromString(antes.trimmed(), QStringLiteral("dd/MM/yyyy")));
        d.edtData2->setDate(QDate::fromString(depois.trimmed(), QStringLiteral("dd/MM/yyyy")));
        d.btnDataClick();
    } else if (tipo == QLatin1Char('I') || tipo == QLatin1Char('N')) {
        // The leading zero turns an empty part into "0", and "15" into "015", which still reads as
        // 15.
        d.edtcodigo1->setValue((QStringLiteral("0") + antes.trimmed()).toDouble());
        d.edtcodigo2->setValue((QStringLiteral("0") + depois.trimmed()).toDouble());
        d.btncodigoClick();
    }
    QString nada;
    GravaVariavelSelecaodoFiltro(QStringLiteral("GRAVAR"), form, nada, d.resultado, achada->nome);

    if (!lista)
        return;
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        if (item->text() == achada->nome) {
            marca(item, true);
            continue;
        }
        if (item->checkState() != Qt::Checked)
            continue;
        // The other ticked filters are checked against their definitions. One whose script_tmp
        // holds Sem_Default loses its tick, and its row stays UNCHECK from the update above.
        const std::vector<Definicao> outra = definicoes(m_ctx, form, item->text());
        if (!outra.empty() && ContemTexto(QStringLiteral("Sem_Default"), outra.front().scriptTmp)) {
            marca(item, false);
        } else {
            // Still ticked: its state row goes back to "CHECK", keeping its condition.
            Operacao op({.aplicativo = &dm});
            op.aplicativo();
            UPDATEFILE_Matriz_Uteis(kTabelaFiltros, QStringLiteral("nome_form = :k and nome_filtro = :n"),
                                    {QStringLiteral("Tipo_Dado"), QStringLiteral("CHECK")},
                                    {{QStringLiteral("k"), m_chaveFormTerminal}, {QStringLiteral("n"), item->text()}});
            gravou(op);
        }
    }
}

// Returns the index of the first line that matches texto. The result 0 means a match on the first
// line, no match or no query, so a caller cannot tell these apart.
int Tger_uteis::Coleta_posicao_do_sql(vk::db::Query* query, const QString& texto)
{
    if (!query)
        return 0;
    const QStringList& linhas = query->lines();
    for (int i = 0; i < linhas.size(); ++i)
        if (ContemTexto(texto, linhas[i]))
            return i;
    return 0;
}
