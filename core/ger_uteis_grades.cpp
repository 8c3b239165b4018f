// Grids: the library's own record writers, column layouts saved per window and grid, zebra
// rows, reopening a grid on the same record, locate-and-edit of register tables, and the grid
// views (SQL composed from MENU_GRID_RAPIDO) with the page view of the current record.
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextEdit>

#include <optional>

namespace {

// Separates the lines of saved layouts and of composed SQL. Loading a layout also accepts a bare
// line feed.
const QString kCrLf = QStringLiteral("\r\n");
// Besides orders, this table holds the saved column layouts: nome_form is the key of window and
// grid, script_2 is e_grade and script_tmp is the layout text.
const QString kTabelaOrdem = QStringLiteral("MENU_GRID_RAPIDO_ORDEM");

// Colour names as layouts store them ($00BBGGRR for any other colour).
const struct {
    const char* nome;
    // Written as 0xRRGGBB without alpha, the reverse of the byte order in the $00BBGGRR text.
    QRgb rgb;
} kCores[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000}, {"clGreen", 0x008000},  {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080}, {"clTeal", 0x008080},   {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},    {"clLime", 0x00FF00},   {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
};

// Turns a colour into the text kept in a layout; corDoNome reads it back. An invalid colour stands
// for "no colour of its own" and survives the round trip as clWindow.
QString nomeDaCor(const QColor& c)
{
    if (!c.isValid())
        return QStringLiteral("clWindow"); // the grid's own colour
    // rgb() carries the alpha in its top byte, so it is masked off before comparing with the
    // table.
    for (const auto& k : kCores)
        if ((c.rgb() & 0xFFFFFF) == k.rgb)
            return QLatin1String(k.nome);
    // Red 12, green 34 and blue AB in hexadecimal give $00AB3412. Two digits per channel, padded
    // with zeros, keep the positions fixed for reading back.
    return QStringLiteral("$00%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The comparison ignores case. Text that is neither a known name nor a $ number gives an invalid
// colour, so the column falls back to the grid's own.
QColor corDoNome(const QString& nome)
{
    const QString n = nome.trimmed();
    if (n.compare(QLatin1String("clWindow"), Qt::CaseInsensitive) == 0)
        return QColor();
    for (const auto& k : kCores)
        if (n.compare(QLatin1String(k.nome), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(k.rgb);
    if (n.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint v = n.mid(1).toUInt(&ok, 16);
        // The low byte is red: 00AB3412 gives red 12, green 34 and blue AB.
        if (ok)
            return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    return QColor();
}

// Throws when the main module is not open, so the methods below use it without a null test.
TdtmAplicativo& modulo(const Contexto& ctx)
{
    TdtmAplicativo* a = ctx.atual(&Contexto::aplicativo);
    if (!a)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    return *a;
}

} // namespace

// ---- Record writers ----

void Tger_uteis::INSERTFILE_UTEIS(const QString& tabela, const QStringList& pares)
{
    TdtmAplicativo& dm = modulo(m_ctx);
    QStringList campos, marcas;
    dm.qryprocesso.setSql(QString()); // drops an earlier statement's parameters
    QVariantMap valores;
    for (int i = 0; i + 1 < pares.size(); i += 2) {
        const QString nome = QStringLiteral("v%1").arg(campos.size());
        // Column and table names cannot be bound as parameters and go into the SQL as text, so
        // they pass through checkName. Values are bound.
        campos << RecordApi::checkName(pares[i].trimmed());
        marcas << QLatin1Char(':') + nome;
        // A null string is turned into an empty one, so the column receives empty text and not
        // NULL.
        valores.insert(nome, pares[i + 1].isNull() ? QString(QLatin1String("")) : pares[i + 1]);
    }
    dm.qryprocesso.setSql(QStringLiteral("Insert into ") + RecordApi::checkName(tabela) + QStringLiteral("\n( ")
                          + campos.join(QLatin1Char(',')) + QStringLiteral(" )  \n Values ( ")
                          + marcas.join(QLatin1Char(',')) + QStringLiteral(" )  "));
    dm.qryprocesso.setParams(valores);
    dm.qryprocesso.ExecSQL();
}

// Updates the rows that where selects, with the same flat list of pairs as INSERTFILE_UTEIS. The
// new values are bound as u0, u1 and so on, in the same map as the caller's parameters, so where
// must not use those names. With no complete pair nothing is run.
void Tger_uteis::UPDATEFILE_Matriz_Uteis(const QString& tabela, const QString& where, const QStringList& pares,
                                         const QVariantMap& params)
{
    QStringList sets;
    QVariantMap todos = params;
    for (int i = 0; i + 1 < pares.size(); i += 2) {
        const QString nome = QStringLiteral("u%1").arg(sets.size());
        sets << RecordApi::checkName(pares[i].trimmed()) + QStringLiteral("=:") + nome;
        todos.insert(nome, pares[i + 1].isNull() ? QString(QLatin1String("")) : pares[i + 1]);
    }
    if (sets.isEmpty())
        return;
    modulo(m_ctx).UPDATEFILE(tabela, sets.join(QLatin1Char(',')), where, todos);
}

// Puts the table in edit mode on the record with this key. On true the caller has an open edit to
// post or cancel. On false no edit was started, though for a valid key the table has already been
// refreshed and its index changed.
bool Tger_uteis::Testa_edit(int chave, vk::db::Table* tabela, const QString& campoChave)
{
    if (chave < 1 || !tabela)
        return false;
    tabela->Refresh();
    tabela->setIndexFieldNames(campoChave);
    if (!tabela->Locate(campoChave, {chave}))
        return false;
    tabela->Edit();
    return true;
}

void Tger_uteis::Sincroniza_clientes(const QString& primeiro, const QString& ultimo, bool commit)
{
    TdtmReceber* receber = m_ctx.atual(&Contexto::receber);
    if (!receber)
        throw vk::db::DbError(QStringLiteral("O módulo de contas a receber não está aberto."));
    // The range is passed as numbers, never as SQL text.
    const bool todos = primeiro.trimmed().toLower() == QLatin1String("todos");
    const QString condicao = todos ? QStringLiteral("Codigo>0") : QStringLiteral("Codigo>=:primeiro and Codigo<=:ultimo");
    QVariantMap params;
    if (!todos) {
        // The leading zero makes an empty limit read as 0 and "15" as 15. Text that is not a
        // number also gives 0.
        params.insert(QStringLiteral("primeiro"), (QStringLiteral("0") + primeiro.trimmed()).toLongLong());
        params.insert(QStringLiteral("ultimo"), (QStringLiteral("0") + ultimo.trimmed()).toLongLong());
    }
    vk::db::Query& q = receber->qryGeral;
    q.setSql(QStringLiteral("Select Codigo,nome,fone1,celular,ativo,tipocli,cpf,cnpj from clientes \nwhere ")
             + condicao + QStringLiteral("\norder by Codigo"));
    q.setParams(params);
    q.Open();
    // With no customer in the range the method stops before the delete, so clientesTmp is left
    // untouched.
    if (q.IsEmpty()) {
        q.Close();
        return;
    }
    TdtmAplicativo& dm = modulo(m_ctx);
    // Without commit the rows are part of the caller's save, which decides.
    std::optional<Operacao> op;
    if (commit) {
        op.emplace(Contexto{.aplicativo = &dm});
        op->aplicativo();
    }
    // Uses the same condition and parameters as the select, so exactly the range read above is
    // cleared and no customer in it is left twice.
    dm.DeleteRegistro(QStringLiteral("clientesTmp"), condicao, params);
    // The rows below are sent between Abre Bloco and Fecha Bloco; without the closing call the
    // block would be left open.
    dm.INSERTFILE_EM_BLOCO(QStringLiteral("Abre Bloco"));
    for (; !q.Eof(); q.Next()) {
        auto campo = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).AsString(); };
        // Type J takes the cnpj and any other type the cpf. The digits are extracted first, so a
        // number saved with or without its mask comes out in the same format.
        const bool juridica = campo("tipocli").trimmed().toUpper() == QLatin1String("J");
        const QString digitos = SoNumeros(juridica ? campo("cnpj") : campo("cpf"));
        // A customer without a document keeps an empty one, not a bare mask.
        const QString documento = digitos.isEmpty() ? QString()
                                  : juridica        ? FormataMascara(digitos, QStringLiteral("CNPJ"))
                                                    : FormataMascara(digitos, QStringLiteral("CPF"));
        dm.INSERTFILE_EM_BLOCO(QStringLiteral("CLIENTESTMP"),
                               {QStringLiteral("Codigo"), campo("codigo"), QStringLiteral("nome"), campo("nome"),
                                QStringLiteral("fone1"), campo("fone1"), QStringLiteral("celular"), campo("celular"),
                                QStringLiteral("ativo"), campo("ativo"), QStringLiteral("cpf_cnpj"), documento});
    }
    q.Close();
    dm.INSERTFILE_EM_BLOCO(QStringLiteral("Fecha Bloco"));
    if (op)
        gravou(*op);
}

// ---- Column layouts ----

void Tger_uteis::ConfigColunasGrid(vk::ui::DataGrid* grid, const QString& modoInformado, const QString& chaveJanela,
                                   bool zebra)
{
    if (!grid)
        return;
    // Cut to the key column, as the other per-window keys are.
    const QString chave = (chaveJanela.toLower() + QLatin1Char('_') + grid->objectName().toLower()).left(50);
    const QString modo = modoInformado.toLower();

    grid->setFrameShadow(QFrame::Plain);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, corGrade);
    p.setColor(QPalette::Window, corGrade);
    p.setColor(QPalette::Text, corFonte);
    p.setColor(QPalette::WindowText, corFonte);
    grid->setPalette(p);
    grid->setFont(fonteTema());
    grid->horizontalHeader()->setFont(fonteTema());

    const QVariantMap params{{QStringLiteral("k"), chave}};
    if (modo == QLatin1String("save")) {
        QStringList linhas;
        // One line per column, as in Nome^nome^120^F^clWindow: caption, field, width, read-only
        // and colour. The parts are found by position when loading, so a caption must not contain
        // ^.
        for (const auto& c : grid->gridColumns())
            linhas << c.caption + QLatin1Char('^') + c.fieldName + QLatin1Char('^') + QString::number(c.width)
                          + QLatin1Char('^') + (c.readOnly ? QLatin1Char('T') : QLatin1Char('F')) + QLatin1Char('^')
                          + nomeDaCor(c.color);
        const QString layout = linhas.join(kCrLf);
        TdtmAplicativo& dm = modulo(m_ctx);
        vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
        Operacao op({.aplicativo = &dm});
        op.aplicativo();
        // The select only finds out whether this grid already has a layout row, which decides
        // between update and insert.
        if (dm.SelectFileQry(q, kTabelaOrdem, QStringLiteral("nome_form = :k"), QStringLiteral("nome_form"), params))
            UPDATEFILE_Matriz_Uteis(kTabelaOrdem, QStringLiteral("nome_form = :k"),
                                    {QStringLiteral("script_tmp"), layout, QStringLiteral("script_2"), QStringLiteral("e_grade")},
                                    params);
        else
            INSERTFILE_UTEIS(kTabelaOrdem, {QStringLiteral("nome_form"), chave, QStringLiteral("script_2"),
                                            QStringLiteral("e_grade"), QStringLiteral("script_tmp"), layout});
        gravou(op);
    } else if (modo == QLatin1String("load")) {
        TdtmAplicativo& dm = modulo(m_ctx);
        vk::db::Query qryLoadOrdem(dm.dtbAplicativo, &dm.ibtAplicativo);
        // Without a saved row the grid keeps the columns it has.
        if (dm.SelectFileQry(qryLoadOrdem, kTabelaOrdem, QStringLiteral("nome_form = :k"), QString(), params)) {
            QList<vk::ui::DataGrid::Column> colunas;
            const QString texto = qryLoadOrdem.FieldByName(QStringLiteral("script_tmp")).AsString();
            for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
                const QStringList partes = linha.split(QLatin1Char('^'));
                vk::ui::DataGrid::Column c;
                c.caption = partes.value(0);
                c.fieldName = partes.value(1);
                // Only the digits count, and the leading zero covers an empty part. Widths from 0
                // to 9 become 70, so a column cannot come back too narrow to see; "120" stays 120.
                const int largura = (QStringLiteral("0") + SoNumeros(partes.value(2))).toInt();
                c.width = largura <= 9 ? 70 : largura;
                c.readOnly = partes.value(3) == QLatin1String("T");
                // A line without a fifth part leaves the column's default colour.
                if (!partes.value(4).isEmpty())
                    c.color = corDoNome(partes.value(4));
                colunas << c;
            }
            grid->setGridColumns(colunas);
        }
    }
    // The handler keeps a pointer to this object, so the object must outlive the grid's painting.
    // Passing zebra as false does not remove a handler set earlier.
    if (zebra)
        grid->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& pintor, const QRect& r, const QModelIndex& i,
                                         bool sel) { gridDrawColumnCell(g, pintor, r, i, sel); });
}

// Deletes a column (eliminar) or changes its caption (ajustar). With a blank title ajustar leaves
// the caption alone.
void Tger_uteis::Ajusta_colunas_do_grid(vk::ui::DataGrid* grid, const QString& campo, const QString& tituloInformado,
                                        const QString& modoInformado)
{
    if (!grid)
        return;
    const QString modo = modoInformado.toLower();
    const QString titulo = tituloInformado.trimmed();
    for (int i = 0; i < grid->columnCountShown(); ++i) {
        if (!ContemTexto(campo, grid->columnAt(i).fieldName))
            continue;
        if (modo == QLatin1String("eliminar"))
            grid->deleteColumn(i);
        else if (modo == QLatin1String("ajustar") && !titulo.isEmpty())
            grid->setColumnCaption(i, titulo);
        // Stops at the first match in any mode. After a deletion this also keeps the loop from
        // going on with indexes that have shifted.
        return;
    }
}

// ---- Zebra rows and the current row ----

QColor Tger_uteis::corDaCelula(const vk::ui::DataGrid& grid, const QModelIndex& index, bool selecionada) const
{
    if (selecionada || !index.isValid())
        return QColor();
    if (index.row() == grid.currentRecordRow())
        return corEdicao;
    // Records 2, 4, 6... (rows 1, 3, 5... counted from 0).
    return index.row() % 2 == 1 ? corZebra : QColor();
}

// Paints the zebra and then lets cor_da_linha_selecionada paint over it, so the current row shows
// corEdicao even where the zebra was drawn. The fill covers the cell's content, which is why the
// default drawing has to be repeated after it.
void Tger_uteis::gridDrawColumnCell(vk::ui::DataGrid& grid, QPainter& painter, const QRect& rect,
                                    const QModelIndex& index, bool selecionada)
{
    if (index.row() % 2 == 1 && !selecionada) {
        painter.fillRect(rect, corZebra);
        grid.DefaultDrawColumnCell(painter, rect, index);
    }
    cor_da_linha_selecionada(grid, painter, rect, index, selecionada);
}

void Tger_uteis::cor_da_linha_selecionada(vk::ui::DataGrid& grid, QPainter& painter, const QRect& rect,
                                          const QModelIndex& index, bool selecionada)
{
    if (selecionada)
        return;
    // The current row is recognised by position: the cell belongs to it when its top equals that
    // of the current row's cell in the same column. Without a valid rectangle nothing is painted.
    const QRect atual = grid.currentRowCellRect(index.column());
    if (atual.isValid() && rect.top() == atual.top()) {
        painter.fillRect(rect, corEdicao);
        grid.DefaultDrawColumnCell(painter, rect, index);
    }
}

// Closes and reopens the dataset, then returns to the record number it was on. With ficaFechado
// the dataset stays closed and the search box stays disabled, until a later call reopens them.
void Tger_uteis::ReopenGrid(vk::db::Query* dataSet, vk::ui::DataGrid* grid, vk::ui::DBSearchEdit* busca,
                            bool ficaFechado)
{
    if (!dataSet)
        return;
    // Must be read before Close, since the position is lost with the open result.
    const int registro = dataSet->RecNo();
    if (busca)
        busca->setEnabled(false);
    dataSet->Close();
    if (!ficaFechado) {
        dataSet->Open();
        // Back to the same record number, or the one before it when the list got shorter.
        const int total = dataSet->RecordCount();
        // On record 5 with 4 left, the target is 4; with 5 or more left it is still 5. The loop
        // starts at 1 because First() is already on record 1, so target 4 takes three steps. If
        // many records are gone, the Eof test ends it.
        const int alvo = registro <= total ? registro : registro - 1;
        dataSet->First();
        for (int i = 1; i < alvo && !dataSet->Eof(); ++i)
            dataSet->Next();
        if (busca)
            busca->setEnabled(true);
    }
    if (grid)
        grid->refresh();
}

// ---- Grid views and page view ----

void Tger_uteis::Monta_sql_da_Grade(const QString& opcao, const QString& coluna, QString& resultado)
{
    TdtmAplicativo& dm = modulo(m_ctx);
    vk::db::Query qrytmp(dm.dtbAplicativo, &dm.ibtAplicativo);
    qrytmp.setSql(QStringLiteral("Select * from \nMENU_GRID_RAPIDO \nwhere nome_da_opcao = :o"));
    qrytmp.setParam(QStringLiteral("o"), opcao.toLower());
    qrytmp.Open();
    const bool achou = !qrytmp.IsEmpty();
    if (coluna.toLower() != QLatin1String("montasql")) {
        resultado = achou && qrytmp.fieldIndex(coluna) >= 0 ? qrytmp.FieldByName(coluna).AsString() : QString();
        return;
    }
    resultado.clear();
    if (!achou)
        return;
    const QString arquivo = qrytmp.FieldByName(QStringLiteral("FILE_LIGCAO")).AsString();
    const QString select = qrytmp.FieldByName(QStringLiteral("SCRIPT_SQL")).AsString();
    // With this marker in FILE_LIGCAO, SCRIPT_SQL is already a complete statement and is returned
    // as it stands. Otherwise it holds only the column list and FILE_LIGCAO what goes after from.
    if (arquivo.trimmed() == QLatin1String("texto_do_script_sql")) {
        resultado = select;
        return;
    }
    resultado = QStringLiteral("Select ") + kCrLf + select + kCrLf + QStringLiteral("from ") + arquivo;
    const QString onde = qrytmp.FieldByName(QStringLiteral("SCRIPT_WHERE")).AsString();
    // The clause is added only when its text contains the keyword, because none is put in front of
    // it here. The order below follows the same rule.
    if (ContemTexto(QStringLiteral("Where"), onde))
        resultado += kCrLf + onde;
    const QString ordem = qrytmp.FieldByName(QStringLiteral("SCRIPT_ORDER")).AsString();
    if (ContemTexto(QStringLiteral("Order by"), ordem))
        resultado += kCrLf + ordem;
}

// Lists the fields for the page view in column order, leaving out columns without a caption. Types
// are M for memo and blob, N for float and numeric, and S for the rest, including a field the
// model does not know.
std::vector<Tger_uteis::CampoPagina> Tger_uteis::Coleta_campos_da_grade(vk::ui::DataGrid* grid)
{
    std::vector<CampoPagina> campos;
    if (!grid)
        return campos;
    const vk::ui::DataSetModel& m = grid->dataSetModel();
    const int n = qMin(m.fieldCount(), m.columnCount());
    const int linha = m.currentRow();
    for (int i = 0; i < n; ++i) {
        const vk::ui::GridColumn& c = m.column(i);
        if (c.caption.trimmed().isEmpty())
            continue;
        const vk::db::FieldDef* d = m.fieldDef(c.fieldName);
        QChar tipo = QLatin1Char('S');
        if (d && (d->type == vk::db::FieldType::Memo || d->type == vk::db::FieldType::Blob))
            tipo = QLatin1Char('M');
        else if (d && (d->type == vk::db::FieldType::Float || d->type == vk::db::FieldType::Numeric))
            tipo = QLatin1Char('N');
        campos.push_back({c.caption, c.fieldName, tipo});
        if (tipo == QLatin1Char('M') && linha >= 0) {
            // A memo adds one entry without a title for each line break in the current record:
            // three lines of text give two extra entries. With no current row none are added.
            // Mostra_a_grade_em_pagina skips these entries.
            const int extras = int(vk::db::Field::textOf(m.value(linha, c.fieldName)).count(QLatin1Char('\n')));
            for (int k = 0; k < extras; ++k)
                campos.push_back({QString(), c.fieldName, tipo});
        }
    }
    return campos;
}

// Builds a page over the grid's area with a title and a value for each captioned field, taking its
// left edge, width and top from referencia. The values follow the grid's current row through the
// model's signals. The panel is left hidden, so the caller has to show it.
void Tger_uteis::Mostra_a_grade_em_pagina(vk::ui::DataGrid* grid, QFrame* painel, QLabel* referencia)
{
    if (!grid || !painel || !referencia)
        return;
    const std::vector<CampoPagina> campos = Coleta_campos_da_grade(grid);

    painel->setGeometry(grid->geometry());
    painel->hide();
    painel->setFrameShape(QFrame::NoFrame);
    painel->setAutoFillBackground(true);
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, corGrade);
    painel->setPalette(p);
    vk::ui::setAlign(painel, vk::ui::Align::Client);
    // Removes the page built by an earlier call. Only direct children are listed, because deleting
    // one also deletes what is inside it, and a deeper list would then hold dangling pointers.
    // Their connections to the model go with them.
    for (QWidget* antigo : painel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete antigo;

    auto* rolagem = new QScrollArea(painel);
    rolagem->setObjectName(QStringLiteral("scrPagina"));
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* folha = new QWidget;
    folha->setAutoFillBackground(false);
    // The scroll area takes ownership of the sheet, so deleting the area on the next call frees it
    // as well.
    rolagem->setWidget(folha);
    rolagem->setWidgetResizable(false);
    vk::ui::setAlign(rolagem, vk::ui::Align::Client);

    const int l = referencia->x(), w = referencia->width();
    // A reference at y 100 starts the first row at 41. At y 60 the result would be 1, so the
    // minimum of 21 applies.
    const int primeiroTopo = qMax(21, referencia->y() - 59);
    const int coluna = l + w + 10;
    vk::ui::DataSetModel* modelo = &grid->dataSetModel();
    int linha = 1, extras = 0, fundo = 0;
    for (const CampoPagina& c : campos) {
        if (c.titulo.isEmpty())
            continue;
        // Rows are 24 pixels high. After a memo in the first row linha is 2 and extras is 4, so
        // the next field starts (2 - 1 + 4) * 24 = 120 pixels below the first.
        const int topo = (linha - 1 + extras) * 24 + primeiroTopo;
        auto* titulo = new QLabel(c.titulo + QLatin1Char(':'), folha);
        titulo->setObjectName(QStringLiteral("lblPagina_") + c.campo);
        ConfiguraFonte_TLabel({titulo}, 0, QStringLiteral("config"));
        titulo->adjustSize();
        titulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The titles end at the reference's right edge, so adjustSize must come first to give the
        // width. The values start 10 pixels after that edge.
        titulo->move(l + w - titulo->width(), topo);
        const QString campo = c.campo;
        if (c.tipo != QLatin1Char('M')) {
            auto* valor = new QLabel(folha);
            valor->setObjectName(QStringLiteral("dbPagina_") + campo);
            ConfiguraFonte_TDBText({valor}, 0, QStringLiteral("config"));
            valor->setAutoFillBackground(false);
            // The field name is captured by copy because the lambda outlives this loop. The model
            // is captured as a pointer and belongs to the grid, which must still exist when the
            // page is refreshed.
            auto atualiza = [valor, modelo, campo] {
                valor->setText(vk::db::Field::textOf(modelo->value(modelo->currentRow(), campo)));
                valor->adjustSize();
            };
            // Fills in the value now, because the signals only report later changes.
            atualiza();
            // The label is the connection's context object, so Qt drops the connection when the
            // label is deleted and the lambda does not run on a dead widget.
            QObject::connect(modelo, &vk::ui::DataSetModel::currentRowChanged, valor, atualiza);
            QObject::connect(modelo, &QAbstractItemModel::modelReset, valor, atualiza);
            valor->move(coluna, topo);
            fundo = qMax(fundo, topo + 24);
        } else {
            auto* memo = new QTextEdit(folha);
            memo->setObjectName(QStringLiteral("dbPagina_") + campo);
            memo->setReadOnly(true);
            memo->setGeometry(coluna, topo, 400, 94);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            ConfiguraFonte_TMemo({memo}, 0);
            auto atualiza = [memo, modelo, campo] {
                memo->setPlainText(vk::db::Field::textOf(modelo->value(modelo->currentRow(), campo)));
            };
            atualiza();
            QObject::connect(modelo, &vk::ui::DataSetModel::currentRowChanged, memo, atualiza);
            QObject::connect(modelo, &QAbstractItemModel::modelReset, memo, atualiza);
            extras += 4; // the memo takes five rows
            // The bottom follows the memo's real height of 94 and not its five rows of 24, so a
            // memo in the last place leaves no blank strip.
            fundo = qMax(fundo, topo + 94);
        }
        ++linha;
    }
    // The width leaves 20 pixels beside a memo of 400 and is at least that of the panel. The sheet
    // needs an explicit size because the scroll area was told not to resize it.
    folha->resize(qMax(coluna + 420, painel->width()), fundo + 10);
}
