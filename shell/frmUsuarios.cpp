/*
 * Lists the USUARIO table in a grid and lets the user add a row or change, delete or give a new
 * password to the current one. The grid's model is a copy in memory: carrega fills it, the current
 * row fills the edit fields, and codigoAtual takes from it the code the button handlers work on.
 * Writes go through m_usuarios, which refuses by throwing; the handler then shows the text and
 * returns, leaving the fields as typed. Adding, altering and deleting read the list again after
 * success.
 */
#include "frmUsuarios.h"

#include <core/Mensagens.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

// The dialog and m_usuarios work on the gerencia passed in, and m_ger is only a reference, so that
// object must outlive the dialog.
TfrmUsuarios::TfrmUsuarios(TdtmGerencia& gerencia, QWidget* parent)
    : QDialog(parent), m_ger(gerencia), m_usuarios(gerencia)
{
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Nível"), QStringLiteral("Gerente")});
    grdUsuarios = new QTableView(this);
    grdUsuarios->setObjectName(QStringLiteral("grdUsuarios"));
    grdUsuarios->setModel(m_modelo);
    grdUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsuarios->horizontalHeader()->setStretchLastSection(true);

    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(20);
    spnNivel = new QSpinBox(this);
    spnNivel->setObjectName(QStringLiteral("spnNivel"));
    spnNivel->setRange(1, 99);
    chkGerente = new QCheckBox(QStringLiteral("Gerente"), this);
    chkGerente->setObjectName(QStringLiteral("chkGerente"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtConfirma = new QLineEdit(this);
    edtConfirma->setObjectName(QStringLiteral("edtConfirma"));
    edtConfirma->setEchoMode(QLineEdit::Password);
    auto botao = [this](const char* nome, const char* titulo) {
        auto* b = new QPushButton(QString::fromUtf8(titulo), this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnIncluir = botao("btnIncluir", "Incluir");
    btnAlterar = botao("btnAlterar", "Alterar");
    btnSenha = botao("btnSenha", "Nova senha");
    btnExcluir = botao("btnExcluir", "Excluir");
    btnFechar = botao("btnFechar", "Fechar");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), edtNome);
    form->addRow(QStringLiteral("Nível"), spnNivel);
    form->addRow(QString(), chkGerente);
    form->addRow(QStringLiteral("Senha"), edtSenha);
    form->addRow(QStringLiteral("Confirme a senha"), edtConfirma);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnIncluir, btnAlterar, btnSenha, btnExcluir}) botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grdUsuarios);
    l->addLayout(form);
    l->addLayout(botoes);
    resize(520, 480);

    // The selection model exists only once setModel has run, and another setModel would replace it
    // and leave this connection behind. An invalid index means no row is current, as when carrega
    // empties the grid; the fields then keep their text. The flag is read back from the cell's
    // text, so "Sim" must match what carrega writes.
    connect(grdUsuarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        edtNome->setText(m_modelo->item(i.row(), 0)->text());
        spnNivel->setValue(m_modelo->item(i.row(), 1)->text().toInt());
        chkGerente->setChecked(m_modelo->item(i.row(), 2)->text() == QLatin1String("Sim"));
    });
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmUsuarios::btnIncluirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmUsuarios::btnAlterarClick);
    connect(btnSenha, &QPushButton::clicked, this, &TfrmUsuarios::btnSenhaClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmUsuarios::btnExcluirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    carrega();
}

// Removes the rows but keeps the headers, then reads the whole table in name order. The current
// row is lost with the old rows, so a handler that wants it back calls seleciona afterwards.
void TfrmUsuarios::carrega()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT COD_USU, NOME_USU, NIVEL_USU, CAMPO_AUX1 FROM USUARIO ORDER BY NOME_USU"));
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* nome = new QStandardItem(q.FieldByName(QStringLiteral("NOME_USU")).AsString());
        // The code has no column of its own; it travels hidden in the name cell, where codigoAtual
        // looks for it.
        nome->setData(q.FieldByName(QStringLiteral("COD_USU")).AsInteger(), Qt::UserRole);
        // Only a capital T marks a manager, with blanks around it ignored; an empty value shows as
        // "Não".
        const bool gerente = q.FieldByName(QStringLiteral("CAMPO_AUX1")).AsString().trimmed() == QLatin1String("T");
        m_modelo->appendRow({nome, new QStandardItem(QString::number(q.FieldByName(QStringLiteral("NIVEL_USU")).AsInteger())),
                             new QStandardItem(gerente ? QStringLiteral("Sim") : QStringLiteral("Não"))});
    }
}

// Compares without regard to case and ignores blanks around the name asked for. Setting the
// current index fires currentRowChanged, and that connection is what fills the fields. With no
// match the current row stays as it was and the result is false.
bool TfrmUsuarios::seleciona(const QString& nome)
{
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        if (m_modelo->item(r, 0)->text().compare(nome.trimmed(), Qt::CaseInsensitive) == 0) {
            grdUsuarios->setCurrentIndex(m_modelo->index(r, 0));
            return true;
        }
    return false;
}

// Returns 0 when no row is current; the handlers take 0 as "nothing chosen" and stop.
int TfrmUsuarios::codigoAtual() const
{
    const QModelIndex i = grdUsuarios->currentIndex();
    return i.isValid() ? m_modelo->item(i.row(), 0)->data(Qt::UserRole).toInt() : 0;
}

// Compares the two fields exactly, upper and lower case included; two empty fields count as equal.
// After a mismatch both are emptied, since the masked text gives no hint which one was mistyped.
bool TfrmUsuarios::confereSenhas()
{
    if (edtSenha->text() != edtConfirma->text()) {
        vk::ui::ShowMessage(QStringLiteral("Senha não confere com a confirmação. Verifique!"));
        edtSenha->clear();
        edtConfirma->clear();
        return false;
    }
    return true;
}

void TfrmUsuarios::mostraErro(const std::exception& e)
{
    // The exception text is decoded as UTF-8, so messages with accents must be thrown in that
    // encoding.
    vk::ui::ShowMessage(QString::fromUtf8(e.what()));
}

void TfrmUsuarios::btnIncluirClick()
{
    if (!confereSenhas()) return;
    try {
        m_usuarios.inclui(edtNome->text(), edtSenha->text(), spnNivel->value(), chkGerente->isChecked());
    } catch (const std::exception& e) { // a refused change, or a failed commit
        mostraErro(e);
        return;
    }
    // Reached only after success, so a refused user keeps the typed passwords for another try. The
    // row is then looked for under the name as normalizaNome returns it, not as it was typed.
    edtSenha->clear();
    edtConfirma->clear();
    const QString nome = Usuarios::normalizaNome(edtNome->text());
    carrega();
    seleciona(nome);
}

// Passes on only the level and the manager flag of the current row; the name field is not stored,
// it only serves to find the row again after the reload.
void TfrmUsuarios::btnAlterarClick()
{
    const int codigo = codigoAtual();
    if (!codigo) return;
    try {
        m_usuarios.altera(codigo, spnNivel->value(), chkGerente->isChecked());
    } catch (const std::exception& e) {
        mostraErro(e);
        return;
    }
    const QString nome = edtNome->text();
    carrega();
    seleciona(nome);
}

void TfrmUsuarios::btnSenhaClick()
{
    const int codigo = codigoAtual();
    if (!codigo || !confereSenhas()) return;
    try {
        m_usuarios.alteraSenha(codigo, edtSenha->text());
    } catch (const std::exception& e) {
        mostraErro(e);
        return;
    }
    // The grid shows nothing of a password, so the list is not read again and the current row
    // stays.
    edtSenha->clear();
    edtConfirma->clear();
    vk::ui::ShowMessage(QStringLiteral("Senha alterada."));
}

void TfrmUsuarios::btnExcluirClick()
{
    const int codigo = codigoAtual();
    if (!codigo) return;
    if (!ConfirmaSimNao(QStringLiteral("Excluir o usuário %1?").arg(edtNome->text()))) return;
    try {
        m_usuarios.exclui(codigo);
    } catch (const std::exception& e) {
        mostraErro(e);
        return;
    }
    // No row is chosen after this reload, because the one that was current no longer exists.
    carrega();
}
