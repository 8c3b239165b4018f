#pragma once
// The small modal dialog that asks the value of a saved filter and turns it into an SQL
// condition, asks a supervisor password and checks it, or asks one money or integer value.
// One instance serves the whole run; each caller fills the fields its mode reads.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Interlocutor;
class TemaJanelas;

class Tger_Selecionar_Filtros : public QDialog {
    Q_OBJECT
public:
    // Dressed with `tema`; its refusals ("Senha inválida"...) are told through `avisos`.
    Tger_Selecionar_Filtros(TemaJanelas& tema, Interlocutor& avisos, QWidget* parent = nullptr);
    ~Tger_Selecionar_Filtros() override;

    // Filled by the caller.
    QString nome_form, var_filtro, operador_filtro, operador_filtro_2, operador_logico, tipo_dado, nome_filtro,
        script_sql, script_tmp, tem_sql;
    QString Texto_Solicitacao;
    QString Senha_Esperada;
    // A password prompt that no answer passes (the stored password could not be read).
    bool senhaIlegivel = false;
    // Wrong passwords accepted before the prompt gives up (0: no limit).
    int limiteTentativas = 0;
    // The condition built by the last confirm step (empty until built).
    QString resultado;
    bool Primeira_Ativacao = true;

    QLabel* imgSobre;
    QFrame* pnlEntrada;
    QFrame* pnlString_igual;
    QLabel *lblString1, *lblString2;
    QLineEdit *edtString1, *edtString2;
    QFrame* pnlData;
    QLabel *lblData1, *lblData2;
    QDateEdit *edtData1, *edtData2;
    QFrame* pnlCodigo;
    QLabel *lblcod1, *lblcod2;
    QDoubleSpinBox *edtcodigo1, *edtcodigo2;
    QFrame* pnlSql;
    QLabel* lblCombo;
    QComboBox* edtcombo;
    QFrame* pnlOpcao;
    QGroupBox* rdListopc;
    QButtonGroup* rdListopcItens;
    QFrame* pnlSenha;
    QLabel* lblSenha1;
    QLineEdit* edtSenha1;
    QDoubleSpinBox* edtValor1;
    QTextEdit* memoTmp;
    QFrame* tolBar;
    QLabel* ImgDegrade;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    void FormActivate();
    void btnConfirmaClick();
    void btnCancelaClick();
    void btnStringClick();
    void btnDataClick();
    void btncodigoClick();
    void btnSqlClick();
    void btnOpcaoClick();
    void confirmaSenha();

    // Wrong passwords typed since the prompt was shown.
    int tentativas() const { return m_tentativas; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void escondePaineis();
    void mostra(QFrame* painel);
    bool caseSensitive() const;
    QString segundoOperador() const { return operador_filtro_2.left(2); }
    bool comSegundoCampo() const;
    void mostraOperadorInvalido(QFrame* painel);

    TemaJanelas& m_tema;
    Interlocutor& m_avisos;
    bool m_emPreparacao = false;
    int m_tentativas = 0;
};

extern Tger_Selecionar_Filtros* ger_Selecionar_Filtros;
