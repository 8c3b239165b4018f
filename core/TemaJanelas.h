#pragma once
// The theme every window wears: the font, the colours, the pictures' folder and the dressing of
// controls of each kind (the ConfiguraFonte family). The window dress (Tger_uteis) is one; the
// small dialogs the dress owns take only this, so they never reach back into the dress.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QWidget;

class TemaJanelas {
public:
    TemaJanelas();
    virtual ~TemaJanelas() = default;

    // "Segoe UI" 9 points; on a machine without it, an installed sans font.
    QString nomeFonte;
    int tamanhoFonte = 9;
    QColor corFonte{Qt::black};
    QColor corGrade;                     // the system button-face colour
    QColor corZebra{190, 220, 190};      // 12508350
    QColor corEdicao{185, 209, 234};     // the active caption's gradient colour
    QColor corOK{128, 255, 128};         // 8454016
    QColor corNaoOK{255, 128, 128};      // 8421631
    QColor corDefault{Qt::white};
    // The edit font colour is read at each use (maroon unless a window changes it).
    QColor corFonteEdicao() const { return m_corFonteEdicao; }
    void setCorFonteEdicao(const QColor& c) { m_corFonteEdicao = c; }

    // The program folder, ending with '/'; pictures are read from its Imagens_New_Viewer folder.
    QString pastaPrograma;

    // The theme font, at the theme size when tamanho is 0.
    QFont fonteTema(int tamanho = 0) const;
    QString pastaImagens() const;
    static QString pastaImagensPadrao();

    // ---- Dressing controls (the mode "config" dresses, "troca_linha" moves by value) ----
    void ConfiguraFonte_TSpeedButton(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TLabel(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TDBListBox(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDBLookupListBox(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDBRadioGroup(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDBEdit(const QList<QWidget*>& c, int tamanho, bool somenteLeituraComoLabel, const QString& modo);
    void ConfiguraFonte_TEdit(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TListBox(const QList<QWidget*>& c);
    void ConfiguraFonte_TMaskEdit(const QList<QWidget*>& c);
    void ConfiguraFonte_TDateEdit(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDBSearchEdit(const QList<QWidget*>& c);
    void ConfiguraFonte_TDBCheckBox(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TDBDataEdit(const QList<QWidget*>& c);
    void ConfiguraFonte_TDBComboBox(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TComboBox(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TCheckBox(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TMemo(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDbMemo(const QList<QWidget*>& c);
    void ConfiguraFonte_TRadioGroup(const QList<QWidget*>& c);
    void ConfiguraFonte_TRadioButon(const QList<QWidget*>& c);
    void ConfiguraFonte_TCheckListBox(const QList<QWidget*>& c);
    void ConfiguraFonte_TRxDBLookupCombo(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TRxDBComboBox(const QList<QWidget*>& c, int tamanho);
    void ConfiguraFonte_TDBLookupComboBox(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TDBText(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TPanel(const QList<QWidget*>& c, int valor, const QString& modo);
    void ConfiguraFonte_TCurrencyEdit(const QList<QWidget*>& c, int valor, const QString& modo);

protected:
    // "config" (any case) and "troca_linha" name the dressing modes.
    static bool modoIgual(const QString& modo, const char* nome);

private:
    void configuraFonte(const QList<QWidget*>& c, const QColor& cor, int tamanho, bool semTresD);
    bool aplicaModo(const QList<QWidget*>& c, const QString& modo, int deslocamento);
    void dropDown(const QList<QWidget*>& c, bool largura);

    QColor m_corFonteEdicao{128, 0, 0};
};
