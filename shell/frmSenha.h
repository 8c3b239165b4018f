#pragma once
// The sales-release password: typed twice and kept in the CONFIG row whose NRO_HD is "SENHA"
// (column MENS_CUPOM1), enciphered with the program's secret key. The general configuration
// reads the same row back (to ask for the current password before a change), so it is a
// secret that must be read back, not a hash.
#include <QDialog>

#include <platform/db/Table.h>

class QLineEdit;
class QPushButton;
class TdtmAplicativo;

class TfrmSenha : public QDialog {
    Q_OBJECT
public:
    // Opens its own table on CONFIG of the main connection.
    explicit TfrmSenha(TdtmAplicativo& principal, QWidget* parent = nullptr);
    ~TfrmSenha() override;

    vk::db::Table tblConfig;
    QLineEdit* edtSenha;
    QLineEdit* edtConfirma;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;

    void btnConfirmarClick();

    // The longest password whose enciphered form fits MENS_CUPOM1 (40 characters hold 12 bytes).
    static constexpr int kTamanhoMaximo = 12;

private:
    TdtmAplicativo& m_principal;
};

inline const char* const kMsgSenhaLonga = "A senha é longa demais para ser guardada: use até %1 caracteres (acentos contam dobrado).";
inline const char* const kMsgSenhaNaoConfere = "Senha não confere com a confirmação. Verifique!";
